// End to end through a real ZPL renderer: labels printed by a print run of the plant's standard
// internal label are rendered to PNG (zpl-renderer-js under Node.js) and their bar codes read back
// with zbarimg; what the scanner reads must be what the database recorded for each label.
// ./test.sh installs both tools (scripts/install_deps.sh, scripts/render_tools.sh).
#include "detalhe_fixture.h"
#include "output/ZplPortCapture.h"
#include "shell/SharedRoutines.h"

#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>

using namespace detalhe;

namespace {

const QString kRenderDir = QStringLiteral(ETIQUETA_SOURCE_DIR "/tests/zpl_render");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

} // namespace

class DetalheRenderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty(),
            "node not found: run ./test.sh, which installs it");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
            "zbarimg not found: run ./test.sh, which installs zbar-tools");
        QVERIFY2(QFile::exists(kRenderDir + QStringLiteral("/node_modules/zpl-renderer-js/package.json")),
            "zpl-renderer-js not installed: run ./test.sh (scripts/render_tools.sh)");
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

        // What the printer received, as one file of labels.
        const QString labelsFile = plant->workDir() + QStringLiteral("/impressora.zpl");
        {
            QFile out(labelsFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(printer.bytes());
        }

        const QString pngDir = plant->workDir() + QStringLiteral("/png");
        const Run render = runTool(QStringLiteral("node"),
            { kRenderDir + QStringLiteral("/render.mjs"), labelsFile, pngDir, QStringLiteral("100"),
                QStringLiteral("60"), QString::number(dpmm) });
        QVERIFY2(render.exitCode == 0, qPrintable(render.err));
        QCOMPARE(render.out, QStringLiteral("2"));

        QStringList scanned;
        for (int i = 1; i <= 2; ++i) {
            const Run scan = runTool(QStringLiteral("zbarimg"),
                { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                    QStringLiteral("-Scode128.enable"), pngDir + QStringLiteral("/label-%1.png").arg(i) });
            QVERIFY2(scan.exitCode == 0,
                qPrintable(QStringLiteral("label %1: no bar code read (%2)").arg(i).arg(scan.err)));
            scanned << scan.out;
        }
        QCOMPARE(scanned, recorded);
        QCOMPARE(recorded.at(0), QStringLiteral("0000008601000P81010001"));
    }
};

QTEST_MAIN(DetalheRenderTest)
#include "detalhe_render_test.moc"
