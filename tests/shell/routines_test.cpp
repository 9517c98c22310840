// The shared database routines against a real server, inside one session of their own.
#include "SessionSql.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "support/TestDb.h"

#include <QtTest>

#include <cstdlib>
#include <memory>
#include <unistd.h>

using sessionsql::column;
using sessionsql::scalar;

// Tests every shared routine against a throwaway server database from TestDb. The routines'
// Database and this test's own queries use the one connection, so session state set by sql() is
// what the routines see.
class RoutinesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // The raw connection from TestDb: sql() and the sessionsql helpers query through it directly,
    // and the Database adopts it.
    PGconn* conn = nullptr;
    // Kept so tests can close it to act as if there were no connection, then adopt conn again
    // through a scope guard.
    std::unique_ptr<db::Database> database;

    // Setup and session changes go straight to the connection rather than through the routines
    // under test.
    void sql(const QString& s) { sessionsql::exec(conn, s); }

    template <typename F>
    static QString errorOf(F&& f)
    {
        // Any std::exception becomes its message text through app::messageOf, so a test compares
        // what a user would read. Other exception types are not caught.
        try {
            f();
        } catch (const std::exception& e) {
            return app::messageOf(e);
        }
        // No real message reads like this marker, so a test can tell success from an error whose
        // text is empty.
        return QStringLiteral("<no error>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // TestDb owns the server-side database; cleanupTestCase releases it only after the
        // Database that adopted its connection.
        testDb = std::make_unique<TestDb>();
        conn = testDb->connect();
        // MarkLayoutUsed later accepts "data_base" for this name and refuses "Outra_Base", so the
        // name is matched without regard to case.
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(conn);
        // public.lv holds the lookup cases: a fractional key (4.5), a code with a quote ('B''2'
        // stores B'2), a null name (id 3) and an inactive row (ativo 0). sq_teste starts at 41, so
        // its first value is known.
        sql(QStringLiteral(
            "CREATE TABLE public.lv (id numeric PRIMARY KEY, codigo varchar(20), nome varchar(60), ativo numeric);"
            "INSERT INTO public.lv VALUES (1, 'A-1', 'Primeiro', 1), (2, 'B''2', 'Segundo', 0),"
            " (3, 'C-3', NULL, 1), (4.5, 'D-4', 'Meio', 1);"
            "CREATE SEQUENCE public.sq_teste START 41;"));
    }

    void cleanupTestCase()
    {
        // The Database goes first, while the TestDb that made the connection it adopted still
        // exists.
        database.reset();
        testDb.reset();
    }

    // ---- company, user, company of the session, server time ------------------------------

    void companyName_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("expected");
        // Any code at or below zero means all companies and yields the literal "<Todas>"; an
        // unknown code yields empty text, not an error.
        QTest::newRow("zero: every company") << 0.0 << "<Todas>";
        QTest::newRow("negative: every company") << -1.0 << "<Todas>";
        QTest::newRow("unknown code: empty") << 987654.0 << "";
        // The stored name is mixed case; the routine upper-cases it, accented letters included.
        QTest::newRow("known code: upper case, accents kept") << 9001.0 << "FRIGORÍFICO SÃO JOÃO LTDA";
    }
    void companyName()
    {
        QFETCH(double, code);
        QFETCH(QString, expected);
        // ON CONFLICT DO NOTHING lets this insert run again for every data row without failing
        // once the company exists.
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_fis.empresa (codigo_empresa, razao_social) VALUES (9001, 'Frigorífico São João Ltda')"
            " ON CONFLICT DO NOTHING"));
        QCOMPARE(GetCompanyName(code), expected);
    }

    void companyNameOfZeroNeedsNoDatabase()
    {
        // With no connection, "<Todas>" must still come back, so the zero case is settled before
        // any query.
        database->close(); // no connection at all: a query would fail
        // The guard adopts conn again even when a QCOMPARE fails and returns early, so later tests
        // keep a live connection.
        const auto reattach = qScopeGuard([this] { database->adopt(conn); });
        QCOMPARE(GetCompanyName(0), QStringLiteral("<Todas>"));
    }

    void currentUserIsTheSessionUser()
    {
        // The routine reports the login name upper-cased.
        const QString expected = scalar(conn, QStringLiteral("SELECT upper(session_user)"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(GetCurrentUser(), expected);
    }

    void currentCompanyFollowsTheSession()
    {
        // The company is session state set through pkg_velox_set_empresa. Setting 7 and then 1
        // shows the routine reads it anew each call, as an int inside a QVariant.
        sql(QStringLiteral("SELECT velox.pkg_velox_set_empresa(7)"));
        QCOMPARE(GetCurrentCompany(), QVariant(7));
        sql(QStringLiteral("SELECT velox.pkg_velox_set_empresa(1)"));
        QCOMPARE(GetCurrentCompany(), QVariant(1));
    }

    void serverDateTimeIsTheServersClock()
    {
        // Two reads of the clock taken moments apart may differ, hence the tolerance of 2 seconds
        // below; the routine's value carries no milliseconds.
        const QDateTime server = GetServerDateTime();
        const QDateTime direct = QDateTime::fromString(
            scalar(conn, QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(server.isValid());
        QCOMPARE(server.time().msec(), 0);
        QVERIFY2(qAbs(server.secsTo(direct)) <= 2, qPrintable(server.toString() + " / " + direct.toString()));
    }

    // ---- LookupValue ---------------------------------------------------------------------

    void lookupValue_data()
    {
        QTest::addColumn<QString>("resultColumn");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QVariant>("expected");
        // A double key with no fraction still finds numeric id 2, and 4.5 finds its own row.
        QTest::newRow("number key held as floating point") << "NOME" << "ID" << "" << QVariant(2.0) << QVariant(QStringLiteral("Segundo"));
        QTest::newRow("number key with a fraction") << "NOME" << "ID" << "" << QVariant(4.5) << QVariant(QStringLiteral("Meio"));
        QTest::newRow("integer key") << "CODIGO" << "ID" << "" << QVariant(1) << QVariant(QStringLiteral("A-1"));
        // B'2 finds row 2 only because the key is bound as a value, not spliced into the SQL text.
        QTest::newRow("text key with a quote travels as a value") << "ID" << "CODIGO" << "" << QVariant(QStringLiteral("B'2")) << QVariant(2.0);
        // A missing row and a null column both give a null QVariant, so a caller cannot tell them
        // apart.
        QTest::newRow("no row: null") << "NOME" << "ID" << "" << QVariant(99) << QVariant();
        QTest::newRow("null column: null") << "NOME" << "ID" << "" << QVariant(3) << QVariant();
        // The condition filters the row further: row 2 has ATIVO 0, so key 2 gives null once
        // "ATIVO = 1" is added.
        QTest::newRow("condition keeps the row") << "NOME" << "ID" << "ATIVO = 1" << QVariant(1) << QVariant(QStringLiteral("Primeiro"));
        QTest::newRow("condition drops the row") << "NOME" << "ID" << "ATIVO = 1" << QVariant(2) << QVariant();
    }
    void lookupValue()
    {
        QFETCH(QString, resultColumn);
        QFETCH(QString, keyColumn);
        QFETCH(QString, condition);
        QFETCH(QVariant, key);
        QFETCH(QVariant, expected);
        const QVariant v = LookupValue(QStringLiteral("public.lv"), resultColumn, keyColumn, condition, key);
        // Non-null results compare as text, so the id found for B'2 must read "2", as
        // QVariant(2.0) prints.
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(v.toString(), expected.toString());
    }

    void lookupValueErrorReachesTheCaller()
    {
        // An unknown key column raises an error that reaches the caller; the server names it in
        // lower case because unquoted identifiers fold.
        const QString e = errorOf([] { LookupValue("public.lv", "NOME", "NAO_EXISTE", "", QVariant(1)); });
        QVERIFY2(e.contains(QStringLiteral("nao_existe")), qPrintable(e));
    }

    // ---- NextSequenceValue ---------------------------------------------------------------

    void nextSequenceValueCounts()
    {
        // The sequence starts at 41, so 41 then 42 shows that the blank-padded upper-case name
        // reaches the same sequence.
        QCOMPARE(NextSequenceValue(QStringLiteral("public.sq_teste")), 41.0);
        QCOMPARE(NextSequenceValue(QStringLiteral("  PUBLIC.SQ_TESTE ")), 42.0); // names fold like the server's
        // This sequence's start is unknown, so only the step is checked: each call adds one.
        const double a = NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA"));
        QCOMPARE(NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA")), a + 1);
    }

    void nextSequenceValueOfMissingSequence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Anything that is not an existing sequence, a table included, gives one message built
        // from the trimmed name; "   " trims to nothing, hence the two spaces in "Sequence  não
        // existe!".
        QTest::newRow("unknown, with blanks") << "  velox_pcp.sq_nao_existe  " << "Sequence velox_pcp.sq_nao_existe não existe!";
        QTest::newRow("a table, not a sequence") << "public.lv" << "Sequence public.lv não existe!";
        QTest::newRow("empty") << "   " << "Sequence  não existe!";
        // The name is never run as SQL: the DROP inside it does not happen, which the row count of
        // public.lv confirms.
        QTest::newRow("statement text") << "public.sq_teste; DROP TABLE public.lv"
                                        << "Sequence public.sq_teste; DROP TABLE public.lv não existe!";
        QTest::newRow("quoted text") << "x') , ('y" << "Sequence x') , ('y não existe!";
    }
    void nextSequenceValueOfMissingSequence()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QCOMPARE(errorOf([&] { NextSequenceValue(name); }), message);
        // public.lv still holds its 4 rows after every case.
        QCOMPARE(scalar(conn, QStringLiteral("SELECT count(*) FROM public.lv")), QStringLiteral("4"));
    }

    // A connection that is gone is told as such, not as a missing sequence.
    void nextSequenceValueWithoutConnection()
    {
        // Any exception other than db::ConnectionLost escapes the try and fails the test.
        database->close();
        const auto reattach = qScopeGuard([this] { database->adopt(conn); });
        bool lost = false;
        try {
            NextSequenceValue(QStringLiteral("public.sq_teste"));
        } catch (const db::ConnectionLost&) {
            lost = true;
        }
        QVERIFY(lost);
    }

    // ---- temporary key list --------------------------------------------------------------

    void addToKeyList_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        // Each value goes into one of three typed columns: numbers into numero, dates and
        // date-times into data, text into caracter.
        QTest::newRow("int") << QVariant(42) << "numero" << "42";
        QTest::newRow("short") << QVariant::fromValue<short>(-7) << "numero" << "-7";
        QTest::newRow("unsigned byte") << QVariant::fromValue<uchar>(255) << "numero" << "255";
        // The float 1.1f is stored as 1.1, not as the float's longer double value.
        QTest::newRow("float") << QVariant::fromValue<float>(1.1f) << "numero" << "1.1";
        QTest::newRow("double") << QVariant(1234.5678) << "numero" << "1234.5678";
        // Small doubles are stored in plain decimal notation with no exponent, and -37.0 is stored
        // without a fraction.
        QTest::newRow("small double") << QVariant(1e-7) << "numero" << "0.0000001";
        QTest::newRow("negative double") << QVariant(-37.0) << "numero" << "-37";
        QTest::newRow("date-time with time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))
                                             << "data" << "2024-03-05 14:07:09";
        QTest::newRow("date-time at midnight") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0)))
                                               << "data" << "2024-12-31 00:00:00";
        // A bare date is stored at midnight.
        QTest::newRow("date") << QVariant(QDate(2025, 1, 2)) << "data" << "2025-01-02 00:00:00";
        // Quotes and accents in text are stored exactly as given.
        QTest::newRow("text") << QVariant(QStringLiteral("Ação 'x'")) << "caracter" << "Ação 'x'";
        QTest::newRow("8-bit text") << QVariant(QByteArray("abc")) << "caracter" << "abc";
    }
    void addToKeyList()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // Clearing key 5 first keeps rows from earlier data rows out of the one-row comparison.
        ClearKeyList(5);
        AddToKeyList(5, value);
        // Dates are read through to_char so the expected text does not depend on the session's
        // date style; other columns are cast to text.
        const QString shown = column == QLatin1String("data")
                                  ? QStringLiteral("to_char(data, 'YYYY-MM-DD HH24:MI:SS')")
                                  : column + QStringLiteral("::text");
        QCOMPARE(sessionsql::column(conn, QStringLiteral("SELECT %1 FROM velox.clausula_in WHERE chave = 5").arg(shown)),
                 QStringList{stored});
        // Exactly one column holds the value.
        QCOMPARE(scalar(conn, QStringLiteral("SELECT (numero IS NOT NULL)::int + (data IS NOT NULL)::int"
                                             " + (caracter IS NOT NULL)::int FROM velox.clausula_in WHERE chave = 5")),
                 QStringLiteral("1"));
    }

    void addToKeyListRefusesOtherKinds_data()
    {
        QTest::addColumn<QVariant>("value");
        // Each of these kinds fails with "Tipo de dado inválido!", though the unsigned byte, int
        // and short of addToKeyList_data are accepted.
        QTest::newRow("empty") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("64-bit integer") << QVariant(qlonglong(5));
        QTest::newRow("unsigned 32-bit") << QVariant(5u);
        QTest::newRow("unsigned 16-bit") << QVariant::fromValue<ushort>(5);
        QTest::newRow("signed byte") << QVariant::fromValue<qint8>(5);
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a")});
    }
    void addToKeyListRefusesOtherKinds()
    {
        QFETCH(QVariant, value);
        ClearKeyList(6);
        QCOMPARE(errorOf([&] { AddToKeyList(6, value); }), QStringLiteral("Tipo de dado inválido!"));
        // A refused value leaves no row under key 6.
        QCOMPARE(scalar(conn, QStringLiteral("SELECT count(*) FROM velox.clausula_in WHERE chave = 6")), QStringLiteral("0"));
    }

    void clearKeyListClearsOnlyItsKey()
    {
        // Lists are kept apart by their numeric key: clearing 7 leaves the row under 8, and a
        // value added twice under one key is stored twice, giving a count of 2.
        ClearKeyList(7);
        ClearKeyList(8);
        AddToKeyList(7, 1.0);
        AddToKeyList(7, 1.0); // the same value may be stored twice
        AddToKeyList(8, QStringLiteral("fica"));
        QCOMPARE(scalar(conn, QStringLiteral("SELECT count(*) FROM velox.clausula_in WHERE chave = 7")), QStringLiteral("2"));
        ClearKeyList(7);
        QCOMPARE(scalar(conn, QStringLiteral("SELECT count(*) FROM velox.clausula_in WHERE chave = 7")), QStringLiteral("0"));
        QCOMPARE(column(conn, QStringLiteral("SELECT caracter FROM velox.clausula_in WHERE chave = 8")),
                 QStringList{QStringLiteral("fica")});
    }

    // ---- terminal name -------------------------------------------------------------------

    void terminalName_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("client");
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<QString>("expected");
        const QByteArray pc = "balanca-03";
        // The client name is preferred and upper-cased; the computer name is used instead when it
        // is absent, empty or blank, is exactly "Console" or "MS Sans Serif", has three characters
        // or fewer once trimmed, or holds "?" or ÿ in either encoding.
        QTest::newRow("absent") << false << QByteArray() << pc << "BALANCA-03";
        QTest::newRow("empty") << true << QByteArray("") << pc << "BALANCA-03";
        QTest::newRow("blanks only") << true << QByteArray("   ") << pc << "BALANCA-03";
        QTest::newRow("Console") << true << QByteArray("Console") << pc << "BALANCA-03";
        QTest::newRow("MS Sans Serif") << true << QByteArray("MS Sans Serif") << pc << "BALANCA-03";
        QTest::newRow("two letters") << true << QByteArray("ab") << pc << "BALANCA-03";
        QTest::newRow("three letters") << true << QByteArray("abc") << pc << "BALANCA-03";
        QTest::newRow("three letters in blanks") << true << QByteArray("  abc  ") << pc << "BALANCA-03";
        QTest::newRow("question mark") << true << QByteArray("ws?lab") << pc << "BALANCA-03";
        QTest::newRow("y with diaeresis, UTF-8") << true << QByteArray("ws\xC3\xBFlab") << pc << "BALANCA-03";
        QTest::newRow("y with diaeresis, 8-bit") << true << QByteArray("ws\xFFlab") << pc << "BALANCA-03";
        // Four characters are enough to keep the client name.
        QTest::newRow("four characters") << true << QByteArray("abcd") << pc << "ABCD";
        QTest::newRow("client name") << true << QByteArray("ws-lab1") << pc << "WS-LAB1";
        // The "Console" check is case-sensitive: "console" is kept and upper-cased.
        QTest::newRow("case-sensitive Console") << true << QByteArray("console") << pc << "CONSOLE";
        // Trimming only decides whether the name is usable; the name returned keeps its blanks.
        QTest::newRow("used untrimmed") << true << QByteArray(" ws-lab1 ") << pc << " WS-LAB1 ";
        // Only ASCII letters are upper-cased; ç and ã stay as they are.
        QTest::newRow("ASCII letters only") << true << QByteArray("estação") << pc << "ESTAçãO";
        // The computer name is cut to 15 characters, and a domain after its first dot is dropped,
        // so "ws9.frigorifico.local" gives WS9.
        QTest::newRow("long computer name: 15 characters") << false << QByteArray() << QByteArray("estacao-de-pesagem-7") << "ESTACAO-DE-PESA";
        QTest::newRow("computer name with domain") << false << QByteArray() << QByteArray("ws9.frigorifico.local") << "WS9";
    }
    void terminalName()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, client);
        QFETCH(QByteArray, computer);
        QFETCH(QString, expected);
        // A null pointer stands for an unset variable, which is not the same as an empty one.
        QCOMPARE(shell::chooseTerminalName(present ? &client : nullptr, computer), expected);
    }

    void terminalNameReadsTheEnvironment()
    {
        // ClientName is saved and restored by the guard so the process environment ends as it
        // began, even after a failed check.
        const QByteArray saved = qgetenv("ClientName");
        const bool had = qEnvironmentVariableIsSet("ClientName");
        const auto restore = qScopeGuard([&] {
            if (had)
                qputenv("ClientName", saved);
            else
                qunsetenv("ClientName");
        });
        qputenv("ClientName", "ws-lab1");
        QCOMPARE(GetTerminalName(), QStringLiteral("WS-LAB1"));
        qunsetenv("ClientName");
        // The buffer is zeroed and gethostname gets one byte less than its size, so the name stays
        // terminated even if it is cut.
        char host[256] = {};
        QCOMPARE(gethostname(host, sizeof host - 1), 0);
        // With ClientName unset, the result must match chooseTerminalName on this host's name, and
        // so be non-empty and at most 15 characters.
        QCOMPARE(GetTerminalName(), shell::chooseTerminalName(nullptr, QByteArray(host)));
        QVERIFY(!GetTerminalName().isEmpty());
        QVERIFY(GetTerminalName().size() <= 15);
    }

    // ---- layouts -------------------------------------------------------------------------

    void layoutRoutines()
    {
        // Layout 9101 has a Unicode field, 9102 only text fields, 9103 no records.
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao) VALUES"
            " (9101, 'Unicode'), (9102, 'Texto'), (9103, 'Vazio');"
            "INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES"
            " (9201, 9101, 1), (9202, 9102, 1);"
            "INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo) VALUES"
            " (9301, 9201, 1, 'C'), (9302, 9201, 2, 'U'), (9303, 9202, 1, 'C'), (9304, 9202, 2, 'u');"));
        // A layout counts only with a field typed exactly 'U' in one of its records; 9103, with no
        // records, and -1, with no layout, are both false.
        QVERIFY(LayoutHasUnicodeFields(9101));
        QVERIFY(!LayoutHasUnicodeFields(9102)); // 'u' is not 'U'
        QVERIFY(!LayoutHasUnicodeFields(9103));
        QVERIFY(!LayoutHasUnicodeFields(-1));

        QCOMPARE(testDb->scalar(QStringLiteral("SELECT data_utilizacao IS NULL FROM velox_ven.layout_exp WHERE id_layout_exp = 9102")),
                 QStringLiteral("t"));
        // data_utilizacao is set only on the layout given, so 9101 stays null.
        MarkLayoutUsed(QStringLiteral("data_base"), 9102);
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT data_utilizacao IS NULL FROM velox_ven.layout_exp WHERE id_layout_exp = 9102")),
                 QStringLiteral("f"));
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT data_utilizacao IS NULL FROM velox_ven.layout_exp WHERE id_layout_exp = 9101")),
                 QStringLiteral("t"));
        QVERIFY(errorOf([] { MarkLayoutUsed(QStringLiteral("Outra_Base"), 9102); }) != QStringLiteral("<no error>"));
    }

    // ---- DecodeUnicodeHex ----------------------------------------------------------------

    void decodeUnicodeHex_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("expected");
        // Hex is read in groups of four digits, low byte first: "4100" gives A and "E700" gives ç.
        // A trailing group shorter than four digits is dropped, so "410042" gives only "A".
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("one byte makes no character") << QByteArray("41") << QString();
        QTest::newRow("three bytes: one character") << QByteArray("410042") << QStringLiteral("A");
        QTest::newRow("A and c-cedilla") << QByteArray("4100E700") << QStringLiteral("Aç");
        QTest::newRow("lower-case digits") << QByteArray("4100e700") << QStringLiteral("Aç");
        QTest::newRow("odd digit count") << QByteArray("4100E") << QStringLiteral("A");
        // Two groups that form a surrogate pair decode to a single character outside the basic
        // plane.
        QTest::newRow("surrogate pair") << QByteArray("3DD800DE") << QString::fromUtf8("\xF0\x9F\x98\x80");
        // A non-hex digit, a blank included, ends the text at its group; characters before it are
        // kept, so a bad digit in the first group gives empty text.
        QTest::newRow("bad digit ends the text") << QByteArray("4100ZZ004200") << QStringLiteral("A");
        QTest::newRow("bad digit in the first character") << QByteArray("4G004200") << QString();
        QTest::newRow("bad digit in a low nibble") << QByteArray("41004 00") << QStringLiteral("A");
    }
    void decodeUnicodeHex()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, expected);
        QCOMPARE(DecodeUnicodeHex(hex), expected);
    }

    // ---- ReadSessionParameters -----------------------------------------------------------

    void readSessionParameters()
    {
        // Only names starting with upper-case "*BDE*" are read, each as NAME=value on its own line
        // with the prefix dropped, in n_value order 1 to 4; a null c_value gives an empty value.
        sql(QStringLiteral(
            "INSERT INTO velox.velox_session (name, c_value, n_value) VALUES"
            " ('*BDE*DEFAULT COMPANY', '1', 2), ('*BDE*USER *BDE*NAME', 'joão', 3),"
            " ('*BDE*LANGUAGE', '2', 1), ('*BDE*EMPTY', NULL, 4),"
            " ('OTHER', 'x', 0), ('*bde*LOWER', 'y', 5)"));
        QCOMPARE(ReadSessionParameters(),
                 QStringLiteral("LANGUAGE=2\nDEFAULT COMPANY=1\nUSER NAME=joão\nEMPTY=\n"));
        // The marked rows are gone; others stay.
        QCOMPARE(column(conn, QStringLiteral("SELECT name FROM velox.velox_session ORDER BY name")),
                 (QStringList{QStringLiteral("*bde*LOWER"), QStringLiteral("OTHER")}));
        // Nothing left: empty text, and the delete runs without complaint.
        QCOMPARE(ReadSessionParameters(), QString());
        // Clears the rows this test leaves, OTHER and *bde*LOWER, from the shared session table.
        sql(QStringLiteral("DELETE FROM velox.velox_session"));
    }
};

// Runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(RoutinesTest)
#include "routines_test.moc"
