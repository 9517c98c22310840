/*
 * Runs small single-statement reads and writes through temporary db::Query objects, plus two pure
 * helpers: the terminal-name choice and UTF-16 hex decoding. Look-up keys and list values are
 * bound rather than pasted into the SQL, and bindKey picks an integer, float, date or text binding
 * from the QVariant's type. ClearKeyList and AddToKeyList work on the same shared table, split by
 * key. Clearing a key before filling it keeps rows left from an earlier use of that key out of the
 * list. ReadSessionParameters reads the marked session rows and then deletes them.
 */
#include "shell/SharedRoutines.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// Every routine except MarkLayoutUsed goes through this, so they all share the one alias.
db::Query query(const QString& sql) { return db::Query(kAlias, sql); }

// Binds a look-up key with the type of its value. PostgreSQL does not turn a text into a
// number when it compares it with a numeric column, so numbers travel as numbers.
void bindKey(db::Query& q, const QString& name, const QVariant& key)
{
    // An invalid or null key binds SQL NULL, and "= NULL" matches no row, so LookupValue then
    // returns an invalid QVariant.
    if (!key.isValid() || key.isNull()) {
        q.bindNull(name);
        return;
    }
    switch (key.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        q.bindInt(name, key.toLongLong());
        return;
    // Unsigned 64-bit values can exceed qlonglong, so they go as floating point and lose precision
    // above 2^53.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        q.bindFloat(name, key.toDouble());
        return;
    case QMetaType::Float:
    case QMetaType::Double: {
        // 9.0e15 is below 2^53, where every whole double is exact, so the cast loses nothing: 42.0
        // binds as 42, while 42.5, infinities and NaN bind as floats.
        const double d = key.toDouble();
        // Whole numbers (ids held as floating point) compare as integers, which keeps
        // the key column's index usable.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            q.bindInt(name, qlonglong(d));
        else
            q.bindFloat(name, d);
        return;
    }
    case QMetaType::QDateTime:
        q.bindDateTime(name, key.toDateTime());
        return;
    case QMetaType::QDate:
        q.bindDate(name, key.toDate());
        return;
    case QMetaType::QByteArray:
        q.bindText(name, QString::fromLocal8Bit(key.toByteArray()));
        return;
    // Strings and any other type bind as their toString text; a type with no text conversion binds
    // an empty string.
    default:
        q.bindText(name, key.toString());
        return;
    }
}

// Only a–z change case; accented letters stay as they are, unlike with QString::toUpper.
QString asciiUpper(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// The -1 result is what makes DecodeUnicodeHex stop at the first non-hex character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace shell {

QString chooseTerminalName(const QByteArray* clientName, const QByteArray& computerName)
{
    // An absent variable and an empty one take the same path: t is empty, so the computer name is
    // used.
    const QByteArray raw = clientName ? *clientName : QByteArray();
    const QString c = QString::fromLocal8Bit(raw);
    const QString t = text::trimBlanks(c);
    // The '?' and 0xFF tests look at the untrimmed and raw values, so such a character anywhere
    // picks the computer name; a trimmed name of three characters or fewer, such as "PC1", does
    // too.
    const bool useComputer = t.isEmpty() || t == QLatin1String("Console")
                             || t == QLatin1String("MS Sans Serif") || t.size() <= 3
                             || c.contains(QLatin1Char('?')) || c.contains(QChar(0x00FF))
                             || raw.contains(char(0xFF)); // ÿ in a single-byte code page
    if (!useComputer)
        return asciiUpper(c);
    // The NetBIOS name: the host name without its domain, at most 15 characters.
    QByteArray name = computerName;
    // "ws12.lan" becomes "ws12", and then at most 15 characters are kept and upper-cased, giving
    // "WS12".
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return asciiUpper(QString::fromLocal8Bit(name.left(15)));
}

} // namespace shell

QString GetCompanyName(double code)
{
    // Zero or negative codes stand for every company and never reach the database.
    if (code <= 0)
        return QCoreApplication::translate("SharedRoutines", "<Todas>");
    db::Query q = query(QStringLiteral(
        "SELECT razao_social AS nome FROM velox_fis.empresa WHERE codigo_empresa = CAST(:empresa AS numeric)"));
    q.bindFloat(QStringLiteral("empresa"), code);
    q.open();
    // An unknown code gives an empty text, not an error; toUpper here changes accented letters
    // too.
    return q.eof() ? QString() : q.field(QStringLiteral("NOME")).toString().toUpper();
}

QString GetCurrentUser()
{
    db::Query q = query(QStringLiteral("SELECT upper(session_user) AS \"USER\""));
    q.open();
    return q.field(QStringLiteral("USER")).toString();
}

QVariant LookupValue(const QString& table, const QString& resultColumn, const QString& keyColumn,
                     const QString& condition, const QVariant& key)
{
    // Only key is bound; the other arguments are pasted into the statement. The parentheses keep
    // an OR inside condition from escaping the AND.
    QString sql = QStringLiteral("SELECT ") + resultColumn + QStringLiteral(" FROM ") + table
                  + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1");
    if (!condition.isEmpty())
        sql += QStringLiteral("\nAND (") + condition + QLatin1Char(')');
    db::Query q = query(sql);
    bindKey(q, QStringLiteral("1"), key);
    q.open();
    if (q.eof())
        return QVariant();
    // Only the first column of the first row is returned; any further rows are ignored.
    return q.field(0).value();
}

QVariant GetCurrentCompany()
{
    db::Query q = query(QStringLiteral("SELECT velox.pkg_velox_get_empresa() AS empresa"));
    q.open();
    return QVariant(q.field(QStringLiteral("EMPRESA")).toInt());
}

double NextSequenceValue(const QString& name)
{
    const QString trimmed = name.trimmed();
    const auto missing = [&trimmed] {
        return app::Error(QCoreApplication::translate("SharedRoutines", "Sequence %1 não existe!").arg(trimmed));
    };
    // Only a (schema-qualified) name can reach the server, and only as a bind value.
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*){0,2}$"));
    // The name must be one to three dot-separated plain identifiers. Anything else, including
    // quoted names, is reported as a missing sequence without reaching the server.
    if (!identifier.match(trimmed).hasMatch())
        throw missing();
    try {
        // The cast to regclass resolves the name on the server through its search path. nextval
        // advances the sequence even when the caller's transaction later rolls back.
        db::Query q = query(QStringLiteral("SELECT nextval(CAST(:sequencia AS regclass)) AS sequencial"));
        q.bindText(QStringLiteral("sequencia"), trimmed);
        q.open();
        // Returned as a double, so values above 2^53 lose precision.
        return q.field(QStringLiteral("SEQUENCIAL")).toDouble();
    } catch (const db::DbError& e) {
        // No such relation, or one that is not a sequence; anything else (a lost connection, a
        // missing privilege) is reported as it is.
        if (e.sqlState() == QLatin1String("42P01") || e.sqlState() == QLatin1String("42809"))
            throw missing();
        throw;
    }
}

QDateTime GetServerDateTime()
{
    // localtimestamp(0) is the server's local time without a time zone, rounded to whole seconds,
    // so the workstation clock plays no part.
    db::Query q = query(QStringLiteral("SELECT localtimestamp(0) AS \"Data\""));
    q.open();
    return q.field(QStringLiteral("Data")).toDateTime();
}

void ClearKeyList(int key)
{
    // Only this key's rows go; rows of other keys in the shared table stay.
    db::Query q = query(QStringLiteral("DELETE FROM velox.clausula_in WHERE chave = :Chave"));
    q.bindInt(QStringLiteral("Chave"), key);
    q.exec();
}

void AddToKeyList(int key, const QVariant& value)
{
    // The value travels as text in fixed formats; the statement turns it into the column's type.
    QString sql, text;
    // An invalid QVariant falls into the default branch and throws. So do Bool, Long, LongLong,
    // UInt and the other integer types not listed here.
    switch (value.isValid() ? value.metaType().id() : QMetaType::UnknownType) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, numero) "
                             "VALUES (:CHAVE, CAST(:DADOS AS numeric))");
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::Float:
        sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, numero) "
                             "VALUES (:CHAVE, CAST(:DADOS AS numeric))");
        // plainNumber(float) writes 1.1f as "1.1", not with the digits of the widened double.
        text = text::plainNumber(value.toFloat());
        break;
    case QMetaType::Double:
        sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, numero) "
                             "VALUES (:CHAVE, CAST(:DADOS AS numeric))");
        text = text::plainNumber(value.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A QDate becomes the start of its day, so dateTimeToText gives the date alone and the
        // shorter statement is used.
        const QDateTime dt = value.metaType().id() == QMetaType::QDate
                                 ? value.toDate().startOfDay()
                                 : value.toDateTime();
        if (!dt.isValid())
            throw app::Error(QCoreApplication::translate("SharedRoutines", "Tipo de dado inválido!"));
        // The statements below expect the text to begin with a ten-character dd/MM/yyyy date, as
        // the default short date format gives, with any time starting at character 12, after the
        // space.
        text = shell::dateTimeToText(dt);
        // Short date ("dd/mm/yyyy"), optionally followed by " hh:mm:ss"; read without the
        // session's time zone or date style taking part.
        if (text.size() > 10)
            sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, data) VALUES (:CHAVE, "
                                 "to_date(substr(:DADOS, 1, 10), 'DD/MM/YYYY') + CAST(substr(:DADOS, 12) AS time))");
        else
            sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, data) VALUES (:CHAVE, "
                                 "CAST(to_date(:DADOS, 'DD/MM/YYYY') AS timestamp(0)))");
        break;
    }
    case QMetaType::QString:
        sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, caracter) VALUES (:CHAVE, :DADOS)");
        text = value.toString();
        break;
    case QMetaType::QByteArray:
        sql = QStringLiteral("INSERT INTO velox.clausula_in (chave, caracter) VALUES (:CHAVE, :DADOS)");
        text = QString::fromLocal8Bit(value.toByteArray());
        break;
    default:
        throw app::Error(QCoreApplication::translate("SharedRoutines", "Tipo de dado inválido!"));
    }
    db::Query q = query(sql);
    q.bindInt(QStringLiteral("CHAVE"), key);
    q.bindText(QStringLiteral("DADOS"), text);
    q.exec();
}

QString GetTerminalName()
{
    const char* env = std::getenv("ClientName");
    const QByteArray client = env ? QByteArray(env) : QByteArray();
    char host[256] = {};
    // The buffer starts zeroed and one byte is held back, so the name stays terminated even when
    // gethostname cuts it short; a failure gives an empty computer name.
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return shell::chooseTerminalName(env ? &client : nullptr, QByteArray(host));
}

void MarkLayoutUsed(const QString& alias, double layoutId)
{
    // This one runs on the caller's alias, not on "Data_Base", and nothing is read back from it.
    db::Query q(alias, QStringLiteral(
        "SELECT velox_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp)"));
    q.bindFloat(QStringLiteral("id_layout_exp"), layoutId);
    q.exec();
}

bool LayoutHasUnicodeFields(double layoutId)
{
    db::Query q = query(QStringLiteral(
        "SELECT 1 FROM velox_ven.layout_exp_registro r "
        "JOIN velox_ven.layout_exp_campo c ON c.id_layout_exp_registro = r.id_layout_exp_registro "
        "WHERE r.id_layout_exp = CAST(:id_layout_exp AS numeric) AND c.tipo = 'U' LIMIT 1"));
    q.bindFloat(QStringLiteral("id_layout_exp"), layoutId);
    q.open();
    // LIMIT 1 stops at the first field of type 'U'; any row found means true.
    return !q.eof();
}

QString DecodeUnicodeHex(const QByteArray& hex)
{
    // Digit pairs become bytes until the first character that is not a hexadecimal digit;
    // the bytes are UTF-16 code units, low byte first. Only whole code units are returned.
    const qsizetype n = hex.size() / 2;
    QByteArray bytes;
    bytes.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexDigit(hex.at(2 * i)), lo = hexDigit(hex.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            break;
        bytes.append(char((hi << 4) | lo));
    }
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd byte count drops the last byte: the bytes 41 00 42 give one character, and 0x42 is
    // discarded. Surrogate halves are appended one by one, so a complete pair forms one character.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return text;
}

QString ReadSessionParameters()
{
    // In LIKE, '*' is a literal and '%' the wildcard, so only names that begin with "*BDE*" match.
    // Rows come out in n_value order, one name=value line each.
    db::Query q = query(QStringLiteral(
        "SELECT name, c_value FROM velox.velox_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    q.open();
    QString text;
    for (; !q.eof(); q.next()) {
        QString name = q.field(QStringLiteral("NAME")).toString();
        // Every occurrence of the marker is removed, not only the leading one: "*BDE*Foo" with the
        // value X gives "Foo=X".
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + q.field(QStringLiteral("C_VALUE")).toString() + QLatin1Char('\n');
    }
    // Deleted only once every row was read: a failed read leaves them for the next attempt.
    db::Query del = query(QStringLiteral("DELETE FROM velox.velox_session WHERE name LIKE '*BDE*%'"));
    del.exec();
    return text;
}
