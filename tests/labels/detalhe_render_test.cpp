// End to end through a real ZPL renderer: labels printed by a print run of the plant's standard
// internal label are rendered to PNG (zpl-renderer-js under Node.js) and their bar codes read back
// with zbarimg; what the scanner reads must be what the database recorded for each label.
// ./test.sh installs both tools (scripts/install_deps.sh, scripts/render_tools.sh).
#include "detalhe_fixture.h"
#include "output/ZplPortCapture.h"
#include "shell/SharedRoutines.h"
#include "support/LabelScan.h"

#include <QStandardItemModel>

using namespace detalhe;

class DetalheRenderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = labelscan::missingTools();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // The standard label (100 x 60 mm) has a template per printer resolution; each one printed
    // must scan as the bar code recorded for its label.
    void printedBarCodesScan_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<int>("dpmm");
        QTest::newRow("203 dpi") << QStringLiteral("1") << 8;
        QTest::newRow("300 dpi") << QStringLiteral("2") << 12;
    }
    void printedBarCodesScan()
    {
        QFETCH(QString, resolution);
        QFETCH(int, dpmm);

        // Item 8601 (individual labels) printed with the plant's standard label at this
        // workstation's resolution.
        plant->db().exec(QStringLiteral("UPDATE velox_pcp.item_tabela_pcp SET id_layout_etq_interna = 1 "
                                        "WHERE id_item_tabela_pcp = 8601"));
        plant->db().exec(QStringLiteral("INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, "
                                        "codigo_empresa, estacao, resolucao_impressora_zebra) "
                                        "VALUES (8801, 801, '%1', '%2')")
                             .arg(GetTerminalName(), resolution));
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8601);
        // The label's statement asks QUANTIDADE_ETIQUETAS among the additional parameters.
        QCOMPARE(w->Q_ParametrosAdicionais->rowCount(), 1);
        QCOMPARE(w->Q_ParametrosAdicionais->item(0, 0)->text(), QStringLiteral("QUANTIDADE_ETIQUETAS"));
        w->Q_ParametrosAdicionais->item(0, 1)->setText(QStringLiteral("1"));
        Plant::run(*w, 2);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());

        const QStringList recorded
            = plant->db()
                  .scalar(QStringLiteral("SELECT string_agg(codigo_barra, ',' ORDER BY "
                                         "sequencial) FROM velox_pcp.etiqueta_interna "
                                         "WHERE id_item_tabela_pcp = 8601"))
                  .split(QLatin1Char(','));
        QCOMPARE(recorded.size(), 2);

        // What the printer received, rendered and scanned label by label.
        QString error;
        const QStringList scanned
            = labelscan::scan(printer.bytes(), plant->workDir() + QStringLiteral("/scan"), 100, 60, dpmm, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(scanned, recorded);
        QCOMPARE(recorded.at(0), QStringLiteral("0000008601000P81010001"));
    }
};

QTEST_MAIN(DetalheRenderTest)
#include "detalhe_render_test.moc"
