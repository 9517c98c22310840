/*
 * Creates a fresh database for each TestDb by cloning the template named in the environment over
 * an admin connection, then keeps an owner connection to it for exec and scalar. Connections
 * handed out by connect are tracked, and the destructor closes them before force-dropping the
 * database. Connection strings for the clone come from the admin string, with its dbname field
 * swapped and, if asked, its user field. Errors surface as std::runtime_error carrying the
 * server's message.
 */
#include "TestDb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Throws instead of returning empty, so a test run outside the script fails at construction with a
// message naming the variable.
QString env(const char* name)
{
    const QByteArray v = qgetenv(name);
    if (v.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the tests through test.sh");
    return QString::fromLocal8Bit(v);
}

// The handle is finished before throwing, so a failed attempt leaves no open connection; on
// success the caller owns the returned handle.
PGconn* connectOrThrow(const QString& conninfo)
{
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect: " + msg);
    }
    return c;
}

// The message is copied before PQclear frees the result; both command and row-returning statuses
// count as success.
void run(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("SQL failed: " + msg + "\n" + sql.toStdString());
}

// Example: "host=h dbname=postgres user=admin" with db t_1_0 and user u loses both fields, gains "
// dbname=t_1_0 user=u", and simplified() collapses the leftover spaces into "host=h dbname=t_1_0
// user=u". With an empty user the admin's user field stays.
QString withDb(QString conninfo, const QString& db, const QString& user)
{
    static const QRegularExpression dbRe(QStringLiteral("dbname=\\S+"));
    static const QRegularExpression userRe(QStringLiteral("user=\\S+"));
    conninfo.replace(dbRe, QString());
    if (!user.isEmpty())
        conninfo.replace(userRe, QString());
    conninfo += QStringLiteral(" dbname=") + db;
    if (!user.isEmpty())
        conninfo += QStringLiteral(" user=") + user;
    return conninfo.simplified();
}

} // namespace

TestDb::TestDb()
{
    static QAtomicInt counter;
    admin_ = env("ETIQUETA_TEST_ADMIN");
    const QString tmpl = env("ETIQUETA_TEST_TEMPLATE");
    // Process id plus a per-process atomic counter, e.g. t_4312_0 then t_4312_1, keeps parallel
    // test programs and several instances in one program apart.
    name_ = QStringLiteral("t_%1_%2").arg(getpid()).arg(counter.fetchAndAddRelaxed(1));
    PGconn* a = connectOrThrow(admin_);
    try {
        run(a, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
        // Several test programs clone at once; the template may be busy for a moment.
        for (int attempt = 0;; ++attempt) {
            try {
                run(a, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, tmpl));
                break;
            } catch (const std::exception&) {
                // Up to 51 attempts 100 ms apart, about five seconds in all, before the last error
                // propagates.
                if (attempt >= 50)
                    throw;
                usleep(100000);
            }
        }
    } catch (...) {
        PQfinish(a);
        throw;
    }
    PQfinish(a);
    // The owner uses the admin's credentials with only the dbname replaced.
    owner_ = connectOrThrow(conninfo());
}

TestDb::~TestDb()
{
    for (PGconn* c : conns_)
        PQfinish(c);
    if (owner_)
        PQfinish(owner_);
    // Errors are swallowed because a destructor must not throw; a failed drop leaves the database
    // behind.
    try {
        PGconn* a = connectOrThrow(admin_);
        run(a, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        PQfinish(a);
    } catch (...) {
    }
}

QString TestDb::conninfo(const QString& user) const { return withDb(admin_, name_, user); }

PGconn* TestDb::connect(const QString& user)
{
    PGconn* c = connectOrThrow(conninfo(user));
    conns_.push_back(c);
    return c;
}

void TestDb::exec(const QString& sql) { run(owner_, sql); }

void TestDb::refuseInserts(const QString& table, const QString& condition, const QString& message)
{
    // Function and trigger share one name built from the table, e.g. fis.lote gives
    // test_refuse_fis_lote, so a second call for the same table fails on the existing function.
    const QString name
        = QStringLiteral("test_refuse_") + QString(table).replace(QLatin1Char('.'), QLatin1Char('_'));
    QString quoted = message;
    // Doubled single quotes keep the message a valid SQL literal; condition and table are pasted
    // in as given.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    exec(QStringLiteral("CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                        "BEGIN\n"
                        "  IF %2 THEN\n"
                        "    RAISE EXCEPTION '%3';\n"
                        "  END IF;\n"
                        "  RETURN NEW;\n"
                        "END $$;\n"
                        "CREATE TRIGGER %1 BEFORE INSERT ON %4 FOR EACH ROW EXECUTE FUNCTION public.%1();")
             .arg(name, condition, quoted, table));
}

QString TestDb::scalar(const QString& sql)
{
    PGresult* r = PQexec(owner_, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + msg);
    }
    // PQgetvalue returns an empty string for a null, so null and '' read alike; zero rows give the
    // sentinel instead.
    QString v = PQntuples(r) == 0 ? QStringLiteral("<none>") : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}
