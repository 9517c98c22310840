// The label preview of the print-run window, read from a screenshot of the window (offscreen):
// its bar code scans as the item's next label, it follows the quantity and the parameters typed,
// classic layouts show their lines, and showing it records and sends nothing.
#include "detalhe_fixture.h"
#include "labels/LabelPreviewPane.h"
#include "output/ZplPortCapture.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>

using namespace detalhe;

namespace {

QStringList scanWindow(QWidget& w, const QString& folder)
{
    const QString file = folder + QStringLiteral("/janela.png");
    w.grab().save(file);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), file });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class DetalhePreviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
            "zbarimg not found: scripts/install_deps.sh installs zbar-tools");
    }
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // Item 8601 requires individual labels: the preview shows the next bar code (sequence 1),
    // and the window's screenshot scans as it; nothing is written or sent.
    void screenshotScansNextBarCode()
    {
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8601);
        w->resize(2000, 800); // room for the picture at one pixel per dot
        QCoreApplication::processEvents();
        const QString expected = QStringLiteral("0000008601000P81010001");
        QVERIFY2(
            w->pnlPreview->lblNotas->text().contains(expected), qPrintable(w->pnlPreview->lblNotas->text()));
        QCOMPARE(scanWindow(*w, plant->workDir()), QStringList { expected });
        QCOMPARE(plant->writtenRows(), 0);
        QVERIFY(printer.bytes().isEmpty());
        QCOMPARE(plant->takeShownTexts(), QStringList());

        // After a recorded label the next one is shown.
        Plant::run(*w, 1);
        QVERIFY(WaitForGenerators(30000));
        w->RefreshPreview();
        QCoreApplication::processEvents();
        QCOMPARE(scanWindow(*w, plant->workDir()), QStringList { QStringLiteral("0000008601000P81010002") });
    }

    // The quantity and the parameters typed reach the picture (8201 prints REPRESENTANTE, the
    // quantity of a run without individual labels); the preview refreshes as they change.
    void followsQuantityAndParameters()
    {
        auto w = plant->openRun(8602);
        w->ed_quantidade->setValue(2);
        QTRY_VERIFY(w->pnlPreview->imgPreview->image().isNull() == false);
        const QImage two = w->pnlPreview->imgPreview->image();
        w->ed_quantidade->setValue(7);
        QTRY_VERIFY(w->pnlPreview->imgPreview->image() != two);

        auto lote = plant->openRun(8603);
        QCOMPARE(lote->Q_ParametrosAdicionais->item(0, 0)->text(), QStringLiteral("LOTE"));
        const QImage empty = lote->pnlPreview->imgPreview->image();
        lote->Q_ParametrosAdicionais->item(0, 1)->setText(QStringLiteral("L-555"));
        QTRY_VERIFY(lote->pnlPreview->imgPreview->image() != empty);
        QCOMPARE(plant->writtenRows(), 0);
    }

    // A classic layout shows its formatted lines beside the picture.
    void classicLines()
    {
        plant->db().exec(QStringLiteral(
            "INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES "
            "(8210, 'Clássica', 1, 0, 'SELECT codigo_produto FROM velox_pcp.item_tabela_pcp itp JOIN "
            "velox_ven.produto pr "
            "ON pr.sequencial_produto = itp.sequencial_produto WHERE itp.id_item_tabela_pcp = "
            ":ID_ITEM_TABELA_PCP');"
            "INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, "
            "registro, fixo) "
            "VALUES (82101, 8210, 1, 'R', 'N', 0);"
            "INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, "
            "nome, tipo, formato, "
            "tamanho, conteudo, elimina_espaco_vazio) VALUES "
            "(821011, 82101, 1, 'T', 'L', NULL, 24, '^XA^FO20,20^A0N,30,30^FD', 0),"
            "(821012, 82101, 2, 'CODIGO_PRODUTO', 'V', NULL, 10, 'CODIGO_PRODUTO', 1),"
            "(821013, 82101, 3, 'F', 'L', NULL, 6, '^FS^XZ', 0);"
            "UPDATE velox_pcp.item_tabela_pcp SET id_layout_etq_interna = 8210 WHERE id_item_tabela_pcp = "
            "8602"));
        auto w = plant->openRun(8602);
        QVERIFY(w->pnlPreview->memLinhas->isVisible());
        QCOMPARE(
            w->pnlPreview->memLinhas->toPlainText(), QStringLiteral("^XA^FO20,20^A0N,30,30^FDP8102^FS^XZ"));
        QVERIFY(!w->pnlPreview->imgPreview->image().isNull());
        QCOMPARE(plant->writtenRows(), 0);
    }
};

QTEST_MAIN(DetalhePreviewTest)
#include "detalhe_preview_test.moc"
