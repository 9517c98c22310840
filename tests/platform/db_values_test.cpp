// The server-text decoder on its own: what it reads, in every date style, and what it refuses
// to read (garbage, offsets no server writes) without undefined behaviour.
#include "platform/db/Values.h"

#include <QtTest>

using db::detail::DateStyle;
using db::detail::decode;
using namespace db::detail;

// Each row of decodes_data is checked by decodes; cacheGivesTheSameValues checks that decoding
// through a StampCache matches decoding without one.
class DbValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void cacheGivesTheSameValues();
};

// Each row gives a type oid, a DateStyle setting as the server reports it, the raw server text and
// the expected QVariant.
void DbValuesTest::decodes_data()
{
    QTest::addColumn<uint>("oid");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariant>("expected");

    // Expected stamps without a zone carry the text's own wall-clock fields in local time. For
    // example, local(2024, 3, 7, 8, 9, 10) is 2024-03-07 08:09:10 local.
    const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    };
    // Fields given in UTC are shifted to local time. The expected value then equals the decoded
    // one both as an instant and in the local fields that decodes compares as text.
    const auto instant = [](int y, int mo, int d, int h, int mi, int s) {
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toLocalTime());
    };
    // An invalid QDateTime is the expected result for every stamp the decoder refuses.
    const QVariant noStamp = QVariant(QDateTime());

    QTest::newRow("ISO time stamp") << uint(TimestampOid) << "ISO, MDY" << QByteArray("2024-03-07 08:09:10")
                                    << local(2024, 3, 7, 8, 9, 10);
    // Only milliseconds survive the six fraction digits: .123456 is expected as 123 ms.
    QTest::newRow("ISO with microseconds") << uint(TimestampOid) << "ISO, MDY"
                                           << QByteArray("2024-03-07 08:09:10.123456")
                                           << local(2024, 3, 7, 8, 9, 10, 123);
    QTest::newRow("ISO date only") << uint(TimestampOid) << "ISO, DMY" << QByteArray("2024-12-25")
                                   << local(2024, 12, 25);
    QTest::newRow("ISO year past 9999") << uint(TimestampOid) << "ISO, MDY" << QByteArray("12345-01-02 03:04:05")
                                        << local(12345, 1, 2, 3, 4, 5);
    // QDate has no year 0, so 44 BC is expected as year -44.
    QTest::newRow("ISO before Christ") << uint(TimestampOid) << "ISO, MDY" << QByteArray("0044-03-15 12:00:00 BC")
                                       << local(-44, 3, 15, 12);
    // With DMY order the first field is the day: 07/03/2024 is 7 March.
    QTest::newRow("SQL, DMY") << uint(TimestampOid) << "SQL, DMY" << QByteArray("07/03/2024 08:09:10")
                              << local(2024, 3, 7, 8, 9, 10);
    QTest::newRow("Postgres style") << uint(TimestampOid) << "Postgres, MDY"
                                    << QByteArray("Thu Mar 07 08:09:10 2024") << local(2024, 3, 7, 8, 9, 10);
    QTest::newRow("German") << uint(TimestampOid) << "German, DMY" << QByteArray("07.03.2024 08:09:10")
                            << local(2024, 3, 7, 8, 9, 10);
    // An offset of -03 means UTC is three hours later, so 08:09:10-03 is 11:09:10 UTC.
    QTest::newRow("with zone") << uint(TimestamptzOid) << "ISO, MDY" << QByteArray("2024-03-07 08:09:10-03")
                               << instant(2024, 3, 7, 11, 9, 10);
    // 10:00:00 minus 15:59:59 is 18:00:01 on the day before, which is 1 January.
    QTest::newRow("with the largest zone offset") << uint(TimestamptzOid) << "ISO, MDY"
                                                  << QByteArray("2024-01-02 10:00:00+15:59:59")
                                                  << instant(2024, 1, 1, 18, 0, 1);
    QTest::newRow("zone offset no server writes") << uint(TimestamptzOid) << "ISO, MDY"
                                                  << QByteArray("2024-01-02 10:00:00+999999") << noStamp;
    QTest::newRow("zone minutes past 59") << uint(TimestamptzOid) << "ISO, MDY"
                                          << QByteArray("2024-01-02 10:00:00+01:99") << noStamp;
    QTest::newRow("infinity") << uint(TimestampOid) << "ISO, MDY" << QByteArray("infinity") << noStamp;
    // 2023 is not a leap year, so 29 February does not exist.
    QTest::newRow("invalid day") << uint(TimestampOid) << "ISO, MDY" << QByteArray("2023-02-29 00:00:00") << noStamp;
    QTest::newRow("garbage time") << uint(TimestampOid) << "ISO, MDY" << QByteArray("2023-02-01 xx") << noStamp;
    QTest::newRow("date") << uint(DateOid) << "ISO, MDY" << QByteArray("2024-02-29") << QVariant(QDate(2024, 2, 29));

    QTest::newRow("numeric") << uint(NumericOid) << "ISO, MDY" << QByteArray("-1234.5678") << QVariant(-1234.5678);
    QTest::newRow("float8 exponent") << uint(Float8Oid) << "ISO, MDY" << QByteArray("6.02214076e+23")
                                     << QVariant(6.02214076e23);
    // A 1 followed by 400 zeros is above the largest double (about 1.8e308), so infinity is
    // expected.
    QTest::newRow("numeric past a double") << uint(NumericOid) << "ISO, MDY"
                                           << QByteArray("1" + QByteArray(400, '0')) << QVariant(qInf());
    QTest::newRow("numeric NaN") << uint(NumericOid) << "ISO, MDY" << QByteArray("NaN") << QVariant(qQNaN());
    QTest::newRow("float -Infinity") << uint(Float8Oid) << "ISO, MDY" << QByteArray("-Infinity")
                                     << QVariant(-qInf());
    QTest::newRow("int8 limit") << uint(Int8Oid) << "ISO, MDY" << QByteArray("-9223372036854775808")
                                << QVariant(qlonglong(std::numeric_limits<qlonglong>::min()));
    // A boolean is expected as the integer 1 rather than a bool, and decodes checks the metatype
    // as well as the value.
    QTest::newRow("bool") << uint(BoolOid) << "ISO, MDY" << QByteArray("t") << QVariant(qlonglong(1));
    QTest::newRow("text") << uint(TextOid) << "ISO, MDY" << QByteArray("Ação") << QVariant(QStringLiteral("Ação"));
    QTest::newRow("bytea") << uint(ByteaOid) << "ISO, MDY" << QByteArray("\\x00ff41")
                           << QVariant(QByteArray("\0\xff" "A", 3));
}

void DbValuesTest::decodes()
{
    QFETCH(uint, oid);
    QFETCH(QString, style);
    QFETCH(QByteArray, text);
    QFETCH(QVariant, expected);
    // The text goes in as a pointer and a length, with the date order parsed from the setting
    // string.
    const QVariant v = decode(oid, text.constData(), int(text.size()), DateStyle::fromSetting(style));
    // The metatypes are compared first, so a QDate against a QDateTime, or a bool against a
    // qlonglong, fails even where QVariant equality might convert one into the other.
    QCOMPARE(v.metaType(), expected.metaType());
    // NaN never equals itself, so NaN rows only check that the result is also NaN.
    if (expected.typeId() == QMetaType::Double && std::isnan(expected.toDouble()))
        QVERIFY(std::isnan(v.toDouble()));
    else
        QCOMPARE(v, expected);
    // QDateTime equality compares instants. The ISO strings compare the wall-clock fields and the
    // offset as well.
    if (expected.typeId() == QMetaType::QDateTime) // the same local fields, not only the same instant
        QCOMPARE(v.toDateTime().toString(Qt::ISODateWithMs), expected.toDateTime().toString(Qt::ISODateWithMs));
}

// The same text must decode to the same value with or without the cache, on first sight and on
// repeats.
void DbValuesTest::cacheGivesTheSameValues()
{
    const DateStyle iso = DateStyle::fromSetting(QStringLiteral("ISO, MDY"));
    StampCache cache;
    // Five texts, with the first repeated as the third entry.
    const QByteArray texts[] = {"2024-03-07 08:09:10", "2024-03-07 08:09:11", "2024-03-07 08:09:10",
                                "2024-03-07 08:09:10+02", "infinity"};
    // The second round meets only texts already seen, so any value returned from the cache is
    // compared against a fresh decode.
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& t : texts)
            QCOMPARE(decode(TimestamptzOid, t.constData(), int(t.size()), iso, &cache),
                     decode(TimestamptzOid, t.constData(), int(t.size()), iso));
    // There are four distinct texts, so a repeat, whether within a round or across rounds, adds no
    // entry.
    QCOMPARE(cache.values.size(), size_t(4));
}

QTEST_GUILESS_MAIN(DbValuesTest)
#include "db_values_test.moc"
