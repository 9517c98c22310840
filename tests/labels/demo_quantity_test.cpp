// The demo's internal-label layouts print the number of labels a run asks for: a run of 5
// labels of an item without individual labels sends one label that tells the printer to make 5
// copies (^PQ5), for the new-kind layouts (printed by the label generator) and the classic ones
// (printed by the window).
#include "detalhe_fixture.h"
#include "output/ZplPortCapture.h"

#include <QStandardItemModel>

using namespace detalhe;

class DemoQuantityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void runOfFiveAsksThePrinterForFive_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("1 standard") << 1;
        QTest::newRow("2 with lot") << 2;
        QTest::newRow("3 export") << 3;
        QTest::newRow("4 classic") << 4;
        QTest::newRow("5 classic Unicode") << 5;
        QTest::newRow("6 simple") << 6;
    }
    void runOfFiveAsksThePrinterForFive()
    {
        QFETCH(int, layout);
        // Item 8602 (no individual labels) printed with the demo layout.
        plant->db().exec(QStringLiteral("UPDATE velox_pcp.item_tabela_pcp SET id_layout_etq_interna = %1 "
                                        "WHERE id_item_tabela_pcp = 8602")
                             .arg(layout));
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8602);
        for (int row = 0; row < w->Q_ParametrosAdicionais->rowCount(); ++row)
            w->Q_ParametrosAdicionais->item(row, 1)->setText(QStringLiteral("L-5"));
        Plant::run(*w, 5);
        QVERIFY(WaitForGenerators(30000));
        // The classic path closes with its message; nothing else is shown.
        QStringList shown = plant->takeShownTexts();
        shown.removeAll(QStringLiteral("Etiquetas geradas !"));
        QCOMPARE(shown, QStringList());
        const QByteArray sent = printer.bytes();
        QCOMPARE(sent.count("^XA"), 1);
        QCOMPARE(sent.count("^PQ"), 1);
        QVERIFY2(sent.contains("^PQ5\r\n") || sent.contains("^PQ5\n^XZ") || sent.contains("^PQ5^XZ"), sent.constData());
    }
};

QTEST_MAIN(DemoQuantityTest)
#include "demo_quantity_test.moc"
