// Named binds: how statements are rewritten, and what the Query refuses before any server call.
#include "platform/db/Database.h"

#include <QtTest>

#include <functional>

using db::DbError;
using db::Query;
using db::Type;

// Tests db::parseBinds and the checks that db::Query makes when binding. Every refusal here is
// expected to throw DbError without a server. Where a connection could be attempted, the tests
// point the database at a nonexistent socket, so a premature attempt shows up as ConnectionLost
// instead.
class DbBindsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rewrite_data();
    void rewrite();
    void bindRefusals_data();
    void bindRefusals();
    void valuesThatWouldChange_data();
    void valuesThatWouldChange();
    void statementWithNulFailsBeforeConnecting();
    void unboundNameFailsBeforeConnecting();
    void paramNamesAndCaseInsensitiveBinding();
};

// Each row holds a statement, the text parseBinds should produce and the distinct names in order
// of first appearance. Names that fold to the same key share one $n, and the first spelling is
// kept: ":Id … :ID … :x … :id" gives $1, $1, $2, $1 with names {"Id", "x"}.
void DbBindsTest::rewrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("simple") << "select * from t where a = :a" << "select * from t where a = $1"
                            << QStringList{"a"};
    QTest::newRow("repeated name, any case, one value")
        << "where a = :Id or b = :ID and c = :x and d = :id" << "where a = $1 or b = $1 and c = $2 and d = $1"
        << QStringList{"Id", "x"};
    QTest::newRow("numeric name") << "select c from t where k = :1" << "select c from t where k = $1"
                                  << QStringList{"1"};
    QTest::newRow("underscores and digits") << "values (:id_lote_2, :_x)" << "values ($1, $2)"
                                            << QStringList{"id_lote_2", "_x"};
    QTest::newRow("accented name") << "where n = :número" << "where n = $1" << QStringList{"número"};
    // A bind's name ends at a colon, so ":a::int8" becomes "$1::int8". The cast after it and the
    // cast in "x::text" stay as written.
    QTest::newRow("cast is not a bind") << "select x::text, :a::int8 from t"
                                        << "select x::text, $1::int8 from t" << QStringList{"a"};
    QTest::newRow("assignment is not a bind") << "begin v := :a; w:=1; end" << "begin v := $1; w:=1; end"
                                              << QStringList{"a"};
    QTest::newRow("lone colon") << "select a : b, :c" << "select a : b, $1" << QStringList{"c"};
    QTest::newRow("string literal") << "select ':a', 'it''s :b', :c" << "select ':a', 'it''s :b', $1"
                                    << QStringList{"c"};
    QTest::newRow("time format in quotes") << "select to_char(d, 'HH24:MI:SS') from t where d > :d"
                                           << "select to_char(d, 'HH24:MI:SS') from t where d > $1"
                                           << QStringList{"d"};
    // In an E'' string a backslash escapes the quote, so the string runs on and ":a" stays inside
    // it. In a plain string (next row) the backslash is literal and the first quote after it
    // closes the string.
    QTest::newRow("E string with backslash quote") << "select E'\\' :a', :b" << "select E'\\' :a', $1"
                                                   << QStringList{"b"};
    QTest::newRow("backslash in a plain string ends nothing") << "select 'C:\\', :b"
                                                              << "select 'C:\\', $1" << QStringList{"b"};
    QTest::newRow("quoted identifier") << "select \"col:a\", \"x\"\"y:b\" from t where z = :c"
                                       << "select \"col:a\", \"x\"\"y:b\" from t where z = $1"
                                       << QStringList{"c"};
    QTest::newRow("line comment") << "select 1 -- :a ':\n, :b" << "select 1 -- :a ':\n, $1"
                                  << QStringList{"b"};
    QTest::newRow("block comment, nested") << "select /* :a /* :b */ :c ' */ :d"
                                           << "select /* :a /* :b */ :c ' */ $1" << QStringList{"d"};
    QTest::newRow("statement tag") << "select /*PRG# 7970*/ x from t where y = :y"
                                   << "select /*PRG# 7970*/ x from t where y = $1" << QStringList{"y"};
    // Dollar-quoted text is copied untouched. A tagged quote closes only on the same tag, so "$$"
    // inside "$fn$…$fn$" does not end it.
    QTest::newRow("dollar quote") << "do $$ begin x := :a; end $$; select :b"
                                  << "do $$ begin x := :a; end $$; select $1" << QStringList{"b"};
    QTest::newRow("tagged dollar quote holding $$")
        << "select $fn$ :a $$ :b $fn$, :c" << "select $fn$ :a $$ :b $fn$, $1" << QStringList{"c"};
    // "$b$" straight after an identifier character belongs to the identifier and opens no quote. A
    // quote opened later by the same tag is left unclosed, so it stays as written.
    QTest::newRow("dollar inside an identifier is no quote")
        << "select a$b$ from t where x = :c and y = $b$" << "select a$b$ from t where x = $1 and y = $b$"
        << QStringList{"c"};
    // Colons inside subscripts are slice bounds, so even "[:n" is not a bind. Only a parenthesised
    // name inside a subscript is bound, as the next row shows.
    QTest::newRow("array slices") << "select a[1:2], a[:n], a[2:], f(x)[i:j], b[1][2:3] from t where k = :k"
                                  << "select a[1:2], a[:n], a[2:], f(x)[i:j], b[1][2:3] from t where k = $1"
                                  << QStringList{"k"};
    QTest::newRow("bind in a subscript, in parentheses") << "select a[(:i)], a[(:lo):(:hi)]"
                                                         << "select a[($1)], a[($2):($3)]"
                                                         << QStringList{"i", "lo", "hi"};
    // Brackets after ARRAY, in any case, form a constructor and not a subscript, so names inside
    // them are binds. "(ARRAY[...])[1:1]" mixes both rules.
    QTest::newRow("array constructor holds binds") << "select ARRAY[:a, :b], array[[:c]], x = any(Array[:a])"
                                                   << "select ARRAY[$1, $2], array[[$3]], x = any(Array[$1])"
                                                   << QStringList{"a", "b", "c"};
    QTest::newRow("slice of a constructed array") << "select (ARRAY[:a, :b])[1:1]"
                                                  << "select (ARRAY[$1, $2])[1:1]" << QStringList{"a", "b"};
    // "ß" and "ẞ" fold to one key, as do "Lote" and "LOTE". Each pair takes one number and keeps
    // its first spelling.
    QTest::newRow("names fold as bind() folds") << "select :ß, :ẞ, :Lote, :LOTE" << "select $1, $1, $2, $2"
                                                << QStringList{"ß", "Lote"};
    // A space is inserted when a bind directly follows a name character or a dollar sign. This
    // keeps "a:x" from becoming the single token "a$1".
    QTest::newRow("bind right after a name or a dollar stays apart") << "select a:x, $:y, (:z)"
                                                                     << "select a $1, $ $2, ($3)"
                                                                     << QStringList{"x", "y", "z"};
    // Here E ends the name ":E", so the quote after it opens a plain string that the backslash
    // cannot extend. The ":a" after that string is therefore a bind.
    QTest::newRow("E ending a bind's name is no string prefix") << "select :E'\\' :a'"
                                                                << "select $1'\\' $2'"
                                                                << QStringList{"E", "a"};
    // An unterminated quote or dollar quote runs to the end of the text. Nothing after it is
    // bound, and the statement comes back unchanged with no names.
    QTest::newRow("unterminated quote") << "select ':a" << "select ':a" << QStringList{};
    QTest::newRow("unterminated dollar quote") << "select $q$ :a" << "select $q$ :a" << QStringList{};
}

// Checks both outputs of parseBinds directly; this needs no Database or Query.
void DbBindsTest::rewrite()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    const db::ParsedSql p = db::parseBinds(sql);
    QCOMPARE(p.sql, expected);
    QCOMPARE(p.names, names);
}

// Each row is a bind against "select :a" that must be refused, either because the name is not in
// the statement or because the value cannot be read as the given Type. Only the presence of ":"
// plus the name in the message is checked.
void DbBindsTest::bindRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");

    QTest::newRow("name not in the statement") << "b" << QVariant(1) << int(Type::Integer);
    QTest::newRow("text as integer") << "a" << QVariant("abc") << int(Type::Integer);
    QTest::newRow("text as float") << "a" << QVariant("1,5x") << int(Type::Float);
    QTest::newRow("text as date-time") << "a" << QVariant("ontem") << int(Type::DateTime);
    QTest::newRow("number as date") << "a" << QVariant(3.5) << int(Type::Date);
    QTest::newRow("infinite float as integer") << "a" << QVariant(qInf()) << int(Type::Integer);
}

// These values would reach the server changed, so bind must refuse them. Each reason is a fragment
// of the message after the fixed prefix. Positions count from 1: "ab\0cd" has its NUL at 3.
void DbBindsTest::valuesThatWouldChange_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("reason"); // part of the message

    const QString nul = QStringLiteral("contém o caractere nulo (U+0000) na posição");
    QTest::newRow("NUL inside text") << QVariant(QString::fromUtf8("ab\0cd", 5)) << int(Type::Text) << nul + " 3";
    QTest::newRow("NUL first") << QVariant(QString::fromUtf8("\0abc", 4)) << int(Type::Text) << nul + " 1";
    QTest::newRow("NUL in UTF-8 bytes") << QVariant(QByteArray("ab\0cd", 5)) << int(Type::Text) << nul + " 3";
    QTest::newRow("NUL in text read as a number") << QVariant(QString::fromUtf8("12\0", 3)) << int(Type::Integer)
                                                  << nul + " 3";
    // For QString values, positions count UTF-16 units, so the low surrogate after "ab" is at 3.
    // For QByteArray values (below) they count bytes.
    QTest::newRow("lone high surrogate") << QVariant(QString(QChar(0xD83D)) + u'x') << int(Type::Text)
                                         << "substituto UTF-16 isolado (U+D83D) na posição 1";
    QTest::newRow("lone low surrogate") << QVariant(QStringLiteral("ab") + QChar(0xDC00)) << int(Type::Text)
                                        << "substituto UTF-16 isolado (U+DC00) na posição 3";
    QTest::newRow("invalid UTF-8 byte") << QVariant(QByteArray("a\xff")) << int(Type::Text)
                                        << "não é UTF-8 válido (byte 0xFF na posição 2)";
    QTest::newRow("truncated UTF-8 sequence") << QVariant(QByteArray("a\xc3")) << int(Type::Text)
                                              << "não é UTF-8 válido (byte 0xC3 na posição 2)";
    // The overlong sequence is refused at its first byte. The encoded surrogate "\xed\xa0\x80" is
    // reported at its second byte, position 2.
    QTest::newRow("overlong UTF-8") << QVariant(QByteArray("\xc0\x80")) << int(Type::Text)
                                    << "não é UTF-8 válido (byte 0xC0 na posição 1)";
    QTest::newRow("surrogate in UTF-8") << QVariant(QByteArray("\xed\xa0\x80")) << int(Type::Text)
                                        << "não é UTF-8 válido (byte 0xA0 na posição 2)";
    // Non-finite numbers are refused whether they are bound as Float or as Text, and the text
    // "nan" read as a Float is refused too.
    QTest::newRow("NaN as float") << QVariant(qQNaN()) << int(Type::Float) << "número não finito (NaN)";
    QTest::newRow("infinity as float") << QVariant(qInf()) << int(Type::Float) << "número não finito (+infinito)";
    QTest::newRow("minus infinity as float") << QVariant(-qInf()) << int(Type::Float)
                                             << "número não finito (-infinito)";
    QTest::newRow("NaN text as float") << QVariant("nan") << int(Type::Float) << "número não finito (NaN)";
    QTest::newRow("NaN as text") << QVariant(qQNaN()) << int(Type::Text) << "número não finito (NaN)";
}

// After a refusal the same Query still accepts sound values for the same name. These include valid
// multibyte UTF-8, a proper surrogate pair and the finite 1e308.
void DbBindsTest::valuesThatWouldChange()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, reason);
    // This Database has no parameters set, since binding alone must not touch the server.
    db::Database database(QStringLiteral("binds_test"));
    Query q(database, QStringLiteral("select :valor"));
    try {
        q.bind(QStringLiteral("valor"), value, Type(type));
        QFAIL("bind accepted the value");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Valor inválido para o parâmetro :valor: ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    // What is sound next to it still binds: valid UTF-8 bytes, a pair of surrogates, finite numbers.
    q.bind(QStringLiteral("valor"), QByteArray("a\xc3\xa7\xf0\x9f\x98\x80"), Type::Text);
    q.bind(QStringLiteral("valor"), QString::fromUtf8("\xf0\x9f\x98\x80"), Type::Text);
    q.bind(QStringLiteral("valor"), 1e308, Type::Float);
}

void DbBindsTest::statementWithNulFailsBeforeConnecting()
{
    db::Database database(QStringLiteral("binds_test"));
    // The socket path does not exist, so any connection attempt would raise ConnectionLost. The
    // test counts that as a failure because the NUL check must come first.
    database.setParams({QStringLiteral("CONNINFO=host=/nonexistent/socket dbname=none")});
    // The explicit length of 23 keeps the text after the embedded NUL. "select 1" is 8 characters,
    // so the NUL is at position 9, as the expected message says.
    const QString sql = QString::fromUtf8("select 1\0; drop table t", 23);
    Query q(database, sql);
    // open(), exec() and Database::execute() are tried in turn. Each must throw the same DbError
    // carrying the whole statement.
    for (const auto& run : std::initializer_list<std::function<void()>>{[&] { q.open(); }, [&] { q.exec(); },
                                                                         [&] { database.execute(sql); }}) {
        try {
            run();
            QFAIL("a statement holding NUL was sent");
        } catch (const db::ConnectionLost&) {
            QFAIL("the statement was not checked before connecting");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("O comando contém o caractere nulo (U+0000) na posição 9."));
            QCOMPARE(e.statement(), sql);
        }
    }
    // None of the three calls left the database connected.
    QVERIFY(!database.connected());
}

void DbBindsTest::bindRefusals()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, type);
    db::Database database(QStringLiteral("binds_test"));
    Query q(database, QStringLiteral("select :a"));
    try {
        q.bind(name, value, Type(type));
        QFAIL("bind accepted the value");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(u':' + name), qPrintable(e.message()));
    }
}

// Binding "A" covers both occurrences of ":a" through case folding, so only ":Lote" is unbound.
// open must name it and never try the unreachable socket.
void DbBindsTest::unboundNameFailsBeforeConnecting()
{
    db::Database database(QStringLiteral("binds_test"));
    database.setParams({QStringLiteral("CONNINFO=host=/nonexistent/socket dbname=none")});
    Query q(database, QStringLiteral("select :a, :Lote, :a"));
    q.bindInt(QStringLiteral("A"), 1);
    try {
        q.open();
        QFAIL("open ran with an unbound name");
    } catch (const db::ConnectionLost&) {
        QFAIL("open tried to connect before checking its binds");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QLatin1String(":Lote")), qPrintable(e.message()));
        QCOMPARE(e.statement(), QStringLiteral("select :a, :Lote, :a"));
    }
    QVERIFY(!database.connected());
}

// paramNames lists the distinct names in their first spelling. A plain setSql drops the old names,
// while setSql(…, true) keeps the values whose folded names appear in the new statement.
void DbBindsTest::paramNamesAndCaseInsensitiveBinding()
{
    db::Database database(QStringLiteral("binds_test"));
    Query q(database, QStringLiteral("select :ID_LAYOUT, :data, :id_layout, :1"));
    // ":id_layout" folds into ":ID_LAYOUT", so only three names remain.
    QCOMPARE(q.paramNames(), (QStringList{"ID_LAYOUT", "data", "1"}));
    q.bindInt(QStringLiteral("id_layout"), 3);
    q.bindDate(QStringLiteral("DATA"), QDate(2024, 1, 2));
    q.bindText(QStringLiteral("1"), QStringLiteral("x"));
    q.setSql(QStringLiteral("select 1"));
    QVERIFY(q.paramNames().isEmpty());

    // bind() finds a name as the parser folded it, and setSql keeps values the same way.
    q.setSql(QStringLiteral("select :ß, :Número"));
    q.bindText(QStringLiteral("ẞ"), QStringLiteral("x"));
    q.bindInt(QStringLiteral("NÚMERO"), 1);
    // With true, the values bound through "ẞ" and "NÚMERO" carry over to ":ẞ" and ":número". That
    // leaves ":novo" as the only unbound name.
    q.setSql(QStringLiteral("select :ẞ, :número, :novo"), true);
    try {
        q.open();
        QFAIL("open ran with an unbound name");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QLatin1String(":novo")), qPrintable(e.message())); // the others kept
    }
    // "SS" is refused as a name not in the statement, so this folding does not map "ß" to "SS".
    QVERIFY_THROWS_EXCEPTION(DbError, q.bindText(QStringLiteral("SS"), QStringLiteral("x")));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(DbBindsTest)
#include "db_binds_test.moc"
