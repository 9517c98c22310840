// Values through a real server: binds in, typed fields out, names and cursor as callers see them.
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QtTest>

#include <memory>

using db::Database;
using db::DbError;
using db::Query;
using db::Type;

class DbTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void roundTrip_data();
    void roundTrip();
    void dateStyles_data();
    void dateStyles();
    void timestampWithZoneIsTheSameInstant();
    void untypedText_data();
    void untypedText();
    void repeatedNameTakesOneValue();
    void keepBindsAcrossStatements();
    void fieldNames();
    void cursorAndEmptyResult();
    void rowsOutliveTheirQuery();
    void affectedRows();

private:
    // Builds a Query on the shared database_, so each test makes a query in one call.
    Query query(const QString& sql) { return Query(*database_, sql); }
    std::unique_ptr<TestDb> testDb_;
    std::unique_ptr<Database> database_;
};

void DbTypesTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    database_ = std::make_unique<Database>(QStringLiteral("types_test"));
    // A single session is adopted for the whole test case, so settings changed in one test persist
    // into the next unless init undoes them.
    database_->adopt(testDb_->connect());
    // The table has one column per type. Each roundTrip row writes a single column and leaves the
    // others null.
    testDb_->exec(QStringLiteral(
        "create table rt (t_text text, t_varchar varchar(60), t_small int2, t_int int4, t_big int8,"
        " t_num numeric, t_num2 numeric(12,2), t_float float8, t_ts timestamp(0), t_tsms timestamp(3),"
        " t_date date, t_bytea bytea, t_bool bool)"));
}

void DbTypesTest::cleanupTestCase()
{
    database_.reset();
    testDb_.reset();
}

void DbTypesTest::init()
{
    // Truncating before each test leaves roundTrip with exactly the one row it inserts.
    testDb_->exec(QStringLiteral("truncate rt"));
    // dateStyles changes datestyle for the whole session (set_config with false), so each test
    // starts back at ISO, MDY.
    database_->execute(QStringLiteral("set datestyle = 'ISO, MDY'"));
}

void DbTypesTest::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out"); // a null QVariant of the expected type for NULL

    // Makes a null QVariant that still carries a type, because roundTrip compares the metaType
    // even when the field is null.
    const auto null = [](QMetaType::Type t) { return QVariant(QMetaType(t)); };
    const QString accents = QStringLiteral("Ação ÇÃO ñ ÿ € 日本 \"'\\");
    QTest::newRow("text with accents") << "t_text" << int(Type::Text) << QVariant(accents) << QVariant(accents);
    QTest::newRow("varchar") << "t_varchar" << int(Type::Text) << QVariant("Linha 2") << QVariant("Linha 2");
    // An empty string bound as Text is stored as NULL, so the server's "is null" count is 1.
    QTest::newRow("empty text is null") << "t_varchar" << int(Type::Text) << QVariant("")
                                        << null(QMetaType::QString);
    QTest::newRow("null text") << "t_text" << int(Type::Text) << QVariant() << null(QMetaType::QString);
    QTest::newRow("int2") << "t_small" << int(Type::Integer) << QVariant(-7) << QVariant(qlonglong(-7));
    QTest::newRow("int4") << "t_int" << int(Type::Integer) << QVariant(2147483647)
                          << QVariant(qlonglong(2147483647));
    QTest::newRow("int8 beyond double precision")
        << "t_big" << int(Type::Integer) << QVariant(qlonglong(9007199254740993LL))
        << QVariant(qlonglong(9007199254740993LL));
    // 2.6 bound as Integer comes back as 3, which shows that the value is rounded, not truncated.
    QTest::newRow("integer from a rounded double") << "t_int" << int(Type::Integer) << QVariant(2.6)
                                                   << QVariant(qlonglong(3));
    QTest::newRow("null integer") << "t_int" << int(Type::Integer) << QVariant() << null(QMetaType::LongLong);
    QTest::newRow("empty text as integer is null") << "t_int" << int(Type::Integer) << QVariant("")
                                                   << null(QMetaType::LongLong);
    QTest::newRow("numeric") << "t_num" << int(Type::Float) << QVariant(1234.5678) << QVariant(1234.5678);
    QTest::newRow("numeric keeps 0.1") << "t_num" << int(Type::Float) << QVariant(0.1) << QVariant(0.1);
    // The expected 10.01 shows the column's scale of 2 rounding the third decimal of 10.005
    // upward.
    QTest::newRow("numeric(12,2) rounds") << "t_num2" << int(Type::Float) << QVariant(10.005)
                                          << QVariant(10.01);
    QTest::newRow("negative numeric") << "t_num" << int(Type::Float) << QVariant(-0.5) << QVariant(-0.5);
    // A Text bind sent to a numeric column is converted by the server. It is read back through the
    // column's type, as the double 12.5.
    QTest::newRow("text into numeric, as Oracle converts") << "t_num" << int(Type::Text)
                                                           << QVariant("12.5") << QVariant(12.5);
    // The value comes back as the double 7.0, not an integer, because numeric columns read as
    // Float.
    QTest::newRow("integer into numeric") << "t_num" << int(Type::Integer) << QVariant(7) << QVariant(7.0);
    QTest::newRow("float8 tiny") << "t_float" << int(Type::Float) << QVariant(1e-300) << QVariant(1e-300);
    QTest::newRow("float8 large") << "t_float" << int(Type::Float) << QVariant(6.02214076e23)
                                  << QVariant(6.02214076e23);
    QTest::newRow("null numeric") << "t_num" << int(Type::Float) << QVariant() << null(QMetaType::Double);
    const QDateTime leap(QDate(2024, 2, 29), QTime(23, 59, 58));
    QTest::newRow("timestamp") << "t_ts" << int(Type::DateTime) << QVariant(leap) << QVariant(leap);
    const QDateTime ms(QDate(1999, 12, 31), QTime(10, 11, 12, 345));
    QTest::newRow("timestamp with milliseconds") << "t_tsms" << int(Type::DateTime) << QVariant(ms)
                                                 << QVariant(ms);
    // A QDate bound as DateTime becomes midnight of that day.
    QTest::newRow("timestamp from a date") << "t_ts" << int(Type::DateTime) << QVariant(QDate(2023, 5, 1))
                                           << QVariant(QDateTime(QDate(2023, 5, 1), QTime(0, 0)));
    QTest::newRow("timestamp from ISO text") << "t_ts" << int(Type::DateTime)
                                             << QVariant("2023-05-01T06:07:08")
                                             << QVariant(QDateTime(QDate(2023, 5, 1), QTime(6, 7, 8)));
    QTest::newRow("text into timestamp, server converts") << "t_ts" << int(Type::Text)
                                                          << QVariant("2023-05-01 06:07:08")
                                                          << QVariant(QDateTime(QDate(2023, 5, 1), QTime(6, 7, 8)));
    QTest::newRow("null timestamp") << "t_ts" << int(Type::DateTime) << QVariant() << null(QMetaType::QDateTime);
    QTest::newRow("null QDateTime is null") << "t_ts" << int(Type::DateTime) << QVariant(QDateTime())
                                            << null(QMetaType::QDateTime);
    QTest::newRow("date") << "t_date" << int(Type::Date) << QVariant(QDate(1899, 12, 30))
                          << QVariant(QDate(1899, 12, 30));
    // Qt has no year zero, so QDate year −44 is 44 BC and must survive the trip through the
    // server's BC notation.
    QTest::newRow("date before Christ") << "t_date" << int(Type::Date) << QVariant(QDate(-44, 3, 15))
                                        << QVariant(QDate(-44, 3, 15));
    QTest::newRow("date from a date-time") << "t_date" << int(Type::Date)
                                           << QVariant(QDateTime(QDate(2024, 7, 1), QTime(13, 0)))
                                           << QVariant(QDate(2024, 7, 1));
    QTest::newRow("null date") << "t_date" << int(Type::Date) << QVariant() << null(QMetaType::QDate);
    QTest::newRow("null QDate is null") << "t_date" << int(Type::Date) << QVariant(QDate())
                                        << null(QMetaType::QDate);
    // The value holds zero bytes, a 0xff byte, a backslash and a quote, each of which a plain text
    // encoding would cut short or alter.
    const QByteArray zeros("\0\x01\xff\0x\\'", 7);
    QTest::newRow("bytea with zero bytes") << "t_bytea" << int(Type::Bytes) << QVariant(zeros) << QVariant(zeros);
    // Unlike empty text, an empty byte array is stored as an empty, non-null bytea.
    QTest::newRow("empty bytea is not null") << "t_bytea" << int(Type::Bytes) << QVariant(QByteArray(""))
                                             << QVariant(QByteArray(""));
    QTest::newRow("null bytea") << "t_bytea" << int(Type::Bytes) << QVariant() << null(QMetaType::QByteArray);
    // bool columns are read as the integers 1 and 0, whether the bound text is "true" or "f".
    QTest::newRow("bool true is 1") << "t_bool" << int(Type::Text) << QVariant("true") << QVariant(qlonglong(1));
    QTest::newRow("bool false is 0") << "t_bool" << int(Type::Text) << QVariant("f") << QVariant(qlonglong(0));
    QTest::newRow("null bool") << "t_bool" << int(Type::Null) << QVariant() << null(QMetaType::LongLong);
}

void DbTypesTest::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);

    // The column name is placed into the SQL text, while the value always goes through a bind.
    Query insert = query(QStringLiteral("insert into rt (%1) values (:v)").arg(column));
    insert.bind(QStringLiteral("v"), in, Type(type));
    insert.exec();
    QCOMPARE(insert.affectedRows(), 1);
    // The server counts nulls over the test's other connection, which checks what was stored apart
    // from how Query reads it back.
    QCOMPARE(testDb_->scalar(QStringLiteral("select count(*) from rt where %1 is null").arg(column)),
             out.isNull() ? QStringLiteral("1") : QStringLiteral("0"));

    Query select = query(QStringLiteral("select %1 from rt").arg(column));
    select.open();
    QCOMPARE(select.rowCount(), 1);
    const db::Field f = select.field(column);
    QCOMPARE(f.isNull(), out.isNull());
    // The metaType is compared even for nulls, so a null field must still report its column's
    // type.
    QCOMPARE(f.value().metaType(), out.metaType());
    if (!out.isNull())
        QCOMPARE(f.value(), out);
}

void DbTypesTest::dateStyles_data()
{
    QTest::addColumn<QString>("style");
    for (const char* s : {"ISO, MDY", "ISO, DMY", "SQL, MDY", "SQL, DMY", "Postgres, MDY", "Postgres, DMY",
                          "German, DMY"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void DbTypesTest::dateStyles()
{
    QFETCH(QString, style);
    // Passing false to set_config makes the setting last for the whole session, past any
    // transaction. init sets it back for the next test.
    Query set = query(QStringLiteral("select set_config('datestyle', :s, false)"));
    set.bindText(QStringLiteral("s"), style);
    set.exec();

    Query q = query(QStringLiteral(
        "select timestamp '2024-03-07 08:09:10.5' as ts, timestamp(0) '2024-12-25 23:00:00' as ts0,"
        " date '2024-03-07' as d, timestamp '0044-03-15 12:00:00 BC' as bc, date '0001-01-01 BC' as dbc,"
        " :t::timestamp as echoed"));
    // The bound value is echoed back, which checks that a DateTime bind is read correctly under
    // every style, not only ISO.
    q.bindDateTime(QStringLiteral("t"), QDateTime(QDate(2031, 1, 13), QTime(1, 2, 3)));
    q.open();
    QCOMPARE(q.field("ts").toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(8, 9, 10, 500)));
    QCOMPARE(q.field("ts0").toDateTime(), QDateTime(QDate(2024, 12, 25), QTime(23, 0)));
    QCOMPARE(q.field("d").toDate(), QDate(2024, 3, 7));
    // The server's "0044 … BC" maps to QDate year −44.
    QCOMPARE(q.field("bc").toDateTime(), QDateTime(QDate(-44, 3, 15), QTime(12, 0)));
    // "0001 BC" maps to year −1, since Qt skips year zero.
    QCOMPARE(q.field("dbc").toDate(), QDate(-1, 1, 1));
    QCOMPARE(q.field("echoed").toDateTime(), QDateTime(QDate(2031, 1, 13), QTime(1, 2, 3)));
}

void DbTypesTest::timestampWithZoneIsTheSameInstant()
{
    // The server writes timestamptz in the session zone with its offset. The field must therefore
    // come back as the same UTC instant, 08:09:10, although the text shows a different local hour.
    database_->execute(QStringLiteral("set timezone = 'America/Sao_Paulo'"));
    Query q = query(QStringLiteral("select timestamptz '2024-03-07 08:09:10+00' as z"));
    q.open();
    // The zone is reset only after open, so the rows being read were produced under the São Paulo
    // zone.
    database_->execute(QStringLiteral("reset timezone"));
    QCOMPARE(q.fieldType(0), Type::DateTime);
    QCOMPARE(q.field("z").toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(8, 9, 10), Qt::UTC));
}

void DbTypesTest::untypedText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("alone in IS NULL, null") << "select case when :x is null then 'n' else 'v' end as r"
                                            << QVariant() << "n";
    QTest::newRow("alone in IS NULL, value") << "select case when :x is null then 'n' else 'v' end as r"
                                             << QVariant("a") << "v";
    // The untyped bind takes the number's type. '12.5' then equals 12.50, where a text comparison
    // would not match.
    QTest::newRow("compared with a number") << "select case when 12.50 = :x then 'eq' end as r"
                                            << QVariant("12.5") << "eq";
    QTest::newRow("compared with a date") << "select case when date '2024-01-31' = :x then 'eq' end as r"
                                          << QVariant("2024-01-31") << "eq";
    // The same name used twice takes one value, giving "ab-ab".
    QTest::newRow("concatenated") << "select :x || '-' || :x as r" << QVariant("ab") << "ab-ab";
    QTest::newRow("numeric function argument") << "select pg_temp.twice(:x)::text as r" << QVariant("2.25")
                                               << "4.50";
}

void DbTypesTest::untypedText()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // "create or replace" lets this run again for every data row on the same session. pg_temp
    // keeps the function local to that session.
    database_->execute(QStringLiteral(
        "create or replace function pg_temp.twice(p numeric) returns numeric language sql as 'select p * 2'"));
    Query q = query(sql);
    q.bind(QStringLiteral("x"), value, Type::Text);
    q.open();
    QCOMPARE(q.field(0).toString(), expected);
}

void DbTypesTest::repeatedNameTakesOneValue()
{
    // A float bind reaches a numeric function parameter (float8 would not).
    database_->execute(QStringLiteral(
        "create or replace function pg_temp.twice(p numeric) returns numeric language sql as 'select p * 2'"));
    // :v and :V are the same parameter, so names are matched without regard to case. With 1.25,
    // the columns are a = 1.25, b = 2.25 and c = 2.5.
    Query q = query(QStringLiteral("select :v as a, :V + 1 as b, pg_temp.twice(:v) as c"));
    q.bindFloat(QStringLiteral("v"), 1.25);
    q.open();
    QCOMPARE(q.field("a").toDouble(), 1.25);
    QCOMPARE(q.field("b").toDouble(), 2.25);
    QCOMPARE(q.field("c").toDouble(), 2.5);
}

void DbTypesTest::keepBindsAcrossStatements()
{
    Query q = query(QStringLiteral("select :a as a, :b as b"));
    q.bindInt(QStringLiteral("a"), 5);
    q.bindText(QStringLiteral("b"), QStringLiteral("x"));
    // Passing true keeps the earlier binds. a = 5 survives, :A matches it to give 10, and the
    // unused b does no harm.
    q.setSql(QStringLiteral("select :A * 2 as a2, :c as c"), true);
    q.bindText(QStringLiteral("c"), QStringLiteral("y"));
    q.open();
    QCOMPARE(q.field("a2").toInt(), 10);
    QCOMPARE(q.field("c").toString(), QStringLiteral("y"));

    // setSql without true drops the binds, so :a is left unbound and open throws.
    q.setSql(QStringLiteral("select :a as a"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
}

void DbTypesTest::fieldNames()
{
    Query q = query(QStringLiteral(
        "select 1 as abc, 2 as \"MixedCase\", 3 as \"UPPER\", 4 as x1, 5 as x1, 6 as \"X1\", 7 as x1_1,"
        " 'ç' as ação, now()::date, 1.5 as n, 'a'::bytea as b"));
    q.open();
    // Unquoted names are uppercased and duplicates get suffixes. The second x1 becomes X1_1, the
    // quoted "X1" finds X1 and X1_1 taken and becomes X1_2, x1_1 then becomes X1_1_1, and the
    // unnamed now()::date column is called NOW.
    const QStringList expected{"ABC", "MixedCase", "UPPER", "X1", "X1_1", "X1_2", "X1_1_1", "AÇÃO", "NOW", "N", "B"};
    QStringList names;
    for (int c = 0; c < q.fieldCount(); ++c)
        names << q.fieldName(c);
    QCOMPARE(names, expected);
    // Field lookup ignores case, so "mixedcase" finds MixedCase.
    QCOMPARE(q.field("mixedcase").toInt(), 2);
    QCOMPARE(q.field("Upper").toInt(), 3);
    QCOMPARE(q.field("x1").toInt(), 4);
    QCOMPARE(q.field("x1_2").toInt(), 6);
    QCOMPARE(q.field("ação").toString(), QStringLiteral("ç"));
    QVERIFY(q.hasField("x1_1_1"));
    QVERIFY(!q.hasField("x1_3"));
    // Asking for an unknown field throws instead of returning a null value.
    QVERIFY_THROWS_EXCEPTION(DbError, q.field("nope"));
    // int4 maps to Integer, text to Text, date to Date, numeric to Float and bytea to Bytes.
    QCOMPARE(q.fieldType(0), Type::Integer);
    QCOMPARE(q.fieldType(7), Type::Text);
    QCOMPARE(q.fieldType(8), Type::Date);
    QCOMPARE(q.fieldType(9), Type::Float);
    QCOMPARE(q.fieldType(10), Type::Bytes);
}

void DbTypesTest::rowsOutliveTheirQuery()
{
    // The rows handed over read as the query read them, also after the query ran something else.
    Query q = query(QStringLiteral(
        "select g as n, 'v' || g as t, CASE WHEN g = 2 THEN NULL ELSE 1.5 * g END as x,"
        " timestamp '2031-05-20 06:30' + g * interval '1 day' as ts, CASE WHEN g = 3 THEN NULL ELSE g END::text as u"
        " from generate_series(1, 3) g order by g"));
    q.open();
    // The cells are captured before takeRows, so the detached rows can be checked against what the
    // query itself read.
    std::vector<QVariant> expected;
    for (int r = 0; r < q.rowCount(); ++r)
        for (int c = 0; c < q.fieldCount(); ++c)
            expected.push_back(q.cell(r, c));
    const db::Rows rows = q.takeRows();
    // takeRows leaves the query closed, yet the query can still be given new SQL and opened again.
    QVERIFY(!q.isOpen());
    q.setSql(QStringLiteral("select 'other' as z"));
    q.open();
    QCOMPARE(q.field("z").toString(), QStringLiteral("other"));

    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.fieldNames(), QStringList({"N", "T", "X", "TS", "U"}));
    QCOMPARE(rows.fieldType(3), Type::DateTime);
    size_t i = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.fieldCount(); ++c, ++i) {
            const QVariant v = rows.cell(r, c);
            QCOMPARE(v, expected[i]);
            QCOMPARE(v.isNull(), expected[i].isNull());
            // Besides equal values, each cell must keep its nullness and type id, because a null
            // must not turn into some other type.
            QCOMPARE(v.typeId(), expected[i].typeId());
        }
    // In row 1 (g = 2), column x is NULL because of the CASE.
    QVERIFY(rows.isNull(1, 2));
    QCOMPARE(rows.text(1, 1), QByteArrayView("v2"));
    // Row 2 (g = 3) has a NULL u, so its text view is empty.
    QVERIFY(rows.text(2, 4).isEmpty());
    // A copy of the rows reads the same cells as the original.
    const db::Rows copy = rows;
    QCOMPARE(copy.cell(2, 0).toLongLong(), 3);
    // A default-constructed Rows holds no rows.
    QCOMPARE(db::Rows().rowCount(), 0);
}

void DbTypesTest::cursorAndEmptyResult()
{
    Query q = query(QStringLiteral("select g as n from generate_series(1, 3) g order by g"));
    q.open();
    QVERIFY(q.isOpen());
    QList<int> seen;
    for (; !q.eof(); q.next())
        seen << q.field("n").toInt();
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
    // When next runs past the last row it sets eof, but field still reads row 2, whose n is 3.
    QCOMPARE(q.field("n").toInt(), 3); // stays on the last row, as the plant's code expects
    // seek is zero-based, so seek(1) moves to the second row, where n = 2.
    q.seek(1);
    QCOMPARE(q.field("n").toInt(), 2);
    QCOMPARE(q.value(0, 0).toInt(), 1);
    // With three rows, index 3 is out of range for both seek and value.
    QVERIFY_THROWS_EXCEPTION(DbError, q.seek(3));
    QVERIFY_THROWS_EXCEPTION(DbError, q.value(3, 0));

    q.setSql(QStringLiteral("select 1::int4 as n where false"));
    q.open();
    QVERIFY(q.eof());
    QCOMPARE(q.rowCount(), 0);
    // With no rows, field still resolves the column. It reads as null but keeps the column's type,
    // and int4 reads as LongLong.
    QVERIFY(q.field("n").isNull());
    QCOMPARE(q.field("n").value().metaType(), QMetaType(QMetaType::LongLong));

    q.close();
    QVERIFY(!q.isOpen());
    // Once the query is closed, field throws even for a name it knew before.
    QVERIFY_THROWS_EXCEPTION(DbError, q.field("n"));
}

void DbTypesTest::affectedRows()
{
    // This adds rows with t_int 1 to 5. The update matches t_int > 2, which is rows 3, 4 and 5, so
    // three rows are affected.
    testDb_->exec(QStringLiteral("insert into rt (t_int) select generate_series(1, 5)"));
    Query q = query(QStringLiteral("update rt set t_text = :t where t_int > :n"));
    q.bindText(QStringLiteral("t"), QStringLiteral("x"));
    q.bindInt(QStringLiteral("n"), 2);
    q.exec();
    QCOMPARE(q.affectedRows(), 3);
}

QTEST_GUILESS_MAIN(DbTypesTest)
#include "db_types_test.moc"
