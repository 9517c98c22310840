// Display formats of the main window's grid cells.
#include "labels/InternalLabelModels.h"

#include <QDateTime>
#include <QTest>

class LabelGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatCell_data();
    void formatCell();
};

void LabelGridTest::formatCell_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");

    // Count groups thousands with "." and Number uses a decimal comma. A null value formats as
    // empty text. A whole double as Number prints no decimals, while 2.5 becomes "2,5".
    const int count = int(CellFormat::Count), number = int(CellFormat::Number), text = int(CellFormat::Text);
    const int date = int(CellFormat::Date), dateTime = int(CellFormat::DateTime);
    QTest::newRow("count thousands") << QVariant(1234.0) << count << "1.234";
    QTest::newRow("count millions") << QVariant(qlonglong(1234567)) << count << "1.234.567";
    QTest::newRow("count small") << QVariant(7.0) << count << "7";
    QTest::newRow("count zero") << QVariant(0.0) << count << "0";
    QTest::newRow("count null") << QVariant() << count << "";
    QTest::newRow("id without decimals") << QVariant(12037.0) << number << "12037";
    QTest::newRow("fraction keeps decimals") << QVariant(2.5) << number << "2,5";
    QTest::newRow("numeric text column") << QVariant(501.0) << text << "501";
    QTest::newRow("text") << QVariant(QStringLiteral("Açúcar")) << text << "Açúcar";
    // Date adds the time only when it is not midnight, whereas DateTime always prints it, even as
    // 00:00:00.
    QTest::newRow("date at midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << date << "05/03/2024";
    QTest::newRow("date with time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) << date
                                    << "05/03/2024 14:07:09";
    QTest::newRow("date-time at midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << dateTime
                                           << "05/03/2024 00:00:00";
}

void LabelGridTest::formatCell()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, text);
    // The :: prefix reaches the free function formatCell, which the slot of the same name would
    // otherwise hide inside the class.
    QCOMPARE(::formatCell(value, CellFormat(format)), text);
}

// Formatting needs no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(LabelGridTest)
#include "labelgrid_test.moc"
