// The main window's in-memory lists: rows kept after their query, sorted in the window as the
// server's ORDER BY would sort them, with marks kept in memory.
#include "labels/InternalLabelModels.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QtTest>

#include <memory>

namespace {

// Numbers of different widths (text order would differ), texts of digits, time stamps on two
// days, nulls in every key but the id.
const char* const kRows = R"SQL(
SELECT * FROM (VALUES
  (1, 9501::numeric,  '96019201', TIMESTAMP '2031-05-20 10:00', 5::numeric),
  (2, 10000::numeric, '9601',     TIMESTAMP '2031-05-19 23:00', NULL),
  (3, 9501::numeric,  '96019202', NULL,                         -2.5),
  (4, 950.5::numeric, '10',       TIMESTAMP '2031-05-20 09:59', 5),
  (5, NULL,           NULL,       TIMESTAMP '2031-05-20 10:00', 40),
  (6, 9501::numeric,  '96019201', TIMESTAMP '2031-05-21 00:00', NULL),
  (7, 9::numeric,     '9',        NULL,                         100)
) v (id, num, txt, ts, n)
)SQL";

QList<int> ids(const RecordList& list)
{
    QList<int> out;
    for (int r = 0; r < list.size(); ++r)
        out << int(list.value(r, QStringLiteral("ID")).toLongLong());
    return out;
}

} // namespace

class RecordListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sortsAsTheServerOrders_data();
    void sortsAsTheServerOrders();
    void tiesKeepTheirOrderAndMarksFollowTheRow();

private:
    RecordList load(const QString& sql)
    {
        db::Query q(*database_, sql);
        q.open();
        RecordList list;
        list.load(q);
        return list;
    }
    std::unique_ptr<TestDb> testDb_;
    std::unique_ptr<db::Database> database_;
};

void RecordListTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    database_ = std::make_unique<db::Database>(QStringLiteral("record_list_test"));
    database_->adopt(testDb_->connect());
}

void RecordListTest::cleanupTestCase()
{
    database_.reset();
    testDb_.reset();
}

void RecordListTest::sortsAsTheServerOrders_data()
{
    QTest::addColumn<QString>("orderBy"); // the server's ORDER BY; "-" marks descending below
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("numbers by value, nulls last") << "num, id" << QStringList { "NUM", "ID" };
    QTest::newRow("texts by character") << "txt, id" << QStringList { "TXT", "ID" };
    QTest::newRow("newest first, nulls first") << "ts DESC, id" << QStringList { "-TS", "ID" };
    QTest::newRow("negative and fractional") << "n, id DESC" << QStringList { "N", "-ID" };
    QTest::newRow("several keys") << "num, txt, ts DESC, id" << QStringList { "NUM", "TXT", "-TS", "ID" };
}

void RecordListTest::sortsAsTheServerOrders()
{
    QFETCH(QString, orderBy);
    QFETCH(QStringList, keys);
    const QString rows = QString::fromLatin1(kRows);
    const RecordList expected = load(QStringLiteral("SELECT * FROM (%1) x ORDER BY %2").arg(rows, orderBy));

    RecordList list = load(QStringLiteral("SELECT * FROM (%1) x ORDER BY id DESC").arg(rows));
    std::vector<RecordList::SortKey> by;
    for (const QString& k : keys)
        by.push_back({ k.startsWith(u'-') ? k.mid(1) : k, k.startsWith(u'-') });
    list.sort(by);
    QCOMPARE(ids(list), ids(expected));
    // Values follow their rows.
    for (int r = 0; r < list.size(); ++r)
        QCOMPARE(list.value(r, QStringLiteral("TXT")), expected.value(r, QStringLiteral("TXT")));
}

void RecordListTest::tiesKeepTheirOrderAndMarksFollowTheRow()
{
    RecordList list
        = load(QStringLiteral("SELECT * FROM (%1) x ORDER BY id DESC").arg(QString::fromLatin1(kRows)));
    const int n = list.fieldIndex(QStringLiteral("n"));
    QCOMPARE(list.fieldIndex(QStringLiteral("nope")), -1);

    // A value set in memory counts in the next sort, and stays with its row.
    list.setValue(0, n, 1); // id 7: 100 -> 1
    list.sort({ { QStringLiteral("NUM") } });
    // 9501 three times keeps the loaded order (6, 3, 1); the null number goes last.
    QCOMPARE(ids(list), QList<int>({ 7, 4, 6, 3, 1, 2, 5 }));
    QCOMPARE(list.value(0, n).toLongLong(), 1);
    list.sort({ { QStringLiteral("n"), true } });
    QCOMPARE(ids(list), QList<int>({ 6, 2, 5, 4, 1, 7, 3 }));
    list.setValue(0, n, 2);
    list.sort({ { QStringLiteral("ID") } });
    QCOMPARE(list.value(5, n).toLongLong(), 2); // id 6

    QVERIFY_THROWS_EXCEPTION(app::Error, list.sort({ { QStringLiteral("NOPE") } }));
    QVERIFY_THROWS_EXCEPTION(app::Error, list.value(0, QStringLiteral("NOPE")));
}

QTEST_GUILESS_MAIN(RecordListTest)
#include "record_list_test.moc"
