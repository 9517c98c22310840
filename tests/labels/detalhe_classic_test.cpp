// Print runs of classic layouts, printed by the window itself: the label image first, one output
// per label or per run written line by line (CR LF) or sent as one Unicode text, the label rows
// with their bar codes, the layout's date of use recorded once per run (also after a failure),
// the format failure box, a port that cannot be opened, and "PRN" on the system printer.
#include "detalhe_fixture.h"
#include "output/PdfPrinter.h"
#include "output/ZplPortCapture.h"
#include "platform/PrivateFiles.h"

using namespace detalhe;

namespace {

// Layout 8211: three records around a statement with the product, the bar code and the count.
// Layout 8212: one record with a Unicode field. Layout 8213: a field naming its column in the
// wrong case. Every change of a layout's date of use is counted in uso_layout.
//   8621 P8101 (individual)  8211        8622 P8102  8211       8623 P8102  8212
//   8624 P8101 (individual)  8211, sales-order item with the label image "logo.grf"
//   8625 P8101 (individual)  8213
const char* const kClassic = R"SQL(
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
 (8211, 'Clássica de linhas', 1, 0,
  $q$SELECT pr.codigo_produto, :CODIGO_BARRA AS codigo_barra, :REPRESENTANTE AS qtde
       FROM velox_pcp.item_tabela_pcp itp
       JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$),
 (8212, 'Clássica Unicode', 1, 0,
  $q$SELECT '4100e700b751' AS desc_hexa, pr.codigo_produto
       FROM velox_pcp.item_tabela_pcp itp
       JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$),
 (8213, 'Clássica com erro', 1, 0,
  $q$SELECT pr.codigo_produto
       FROM velox_pcp.item_tabela_pcp itp
       JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
 (82111, 8211, 1, 'Início', 'N', 0), (82112, 8211, 2, 'Dados', 'N', 0), (82113, 8211, 3, 'Fim', 'N', 0),
 (82121, 8212, 1, 'Tudo', 'N', 0),
 (82131, 8213, 1, 'Início', 'N', 0), (82132, 8213, 2, 'Dados', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
 (821111, 82111, 1, 'L', NULL, 3, '^XA', 0),
 (821121, 82112, 1, 'L', NULL, 3, '^FD', 0),
 (821122, 82112, 2, 'V', NULL, 10, 'CODIGO_PRODUTO', 1),
 (821123, 82112, 3, 'L', NULL, 1, '|', 0),
 (821124, 82112, 4, 'V', NULL, 22, 'CODIGO_BARRA', 1),
 (821125, 82112, 5, 'L', NULL, 1, '|', 0),
 (821126, 82112, 6, 'V', 'FM990', 3, 'QTDE', 1),
 (821127, 82112, 7, 'L', NULL, 3, '^FS', 0),
 (821131, 82113, 1, 'L', NULL, 3, '^XZ', 0),
 (821211, 82121, 1, 'L', NULL, 6, '^XA^FD', 0),
 (821212, 82121, 2, 'U', NULL, 20, 'DESC_HEXA', 1),
 (821213, 82121, 3, 'V', NULL, 10, 'CODIGO_PRODUTO', 1),
 (821214, 82121, 4, 'L', NULL, 6, '^FS^XZ', 0),
 (821311, 82131, 1, 'L', NULL, 3, '^XA', 0),
 (821321, 82132, 1, 'V', NULL, 10, 'codigo_produto', 1);

INSERT INTO velox_ven.imagem_etiqueta (id_imagem_etiqueta, descricao, arquivo_imagem, descricao_arquivo_imagem)
VALUES (8461, 'Logo', '~DGR:LOGO.GRF,4,1,FF00FF00', '  ../logo.grf  ');
INSERT INTO velox_ven.ordem_venda (id_ordem_venda, codigo_empresa) VALUES (8401, 801);
INSERT INTO velox_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda, sequencial_produto, layout_interna,
                                        id_imagem_etiqueta)
VALUES (8451, 8401, 8101, 8211, 8461);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda,
                                       id_layout_etq_interna, id_idioma, data_producao)
VALUES (8621, 8501, 8101, NULL, 8211, 1, '2031-06-10'), (8622, 8501, 8102, NULL, 8211, 1, '2031-06-10'),
       (8623, 8501, 8102, NULL, 8212, 1, '2031-06-10'), (8624, 8501, 8101, 8401, 8211, 1, '2031-06-10'),
       (8625, 8501, 8101, NULL, 8213, 1, '2031-06-10');

CREATE TABLE uso_layout (id_layout_exp numeric);
CREATE FUNCTION conta_uso_layout() RETURNS trigger LANGUAGE plpgsql AS $f$
BEGIN
  INSERT INTO uso_layout VALUES (NEW.id_layout_exp);
  RETURN NEW;
END $f$;
CREATE TRIGGER conta_uso_layout AFTER UPDATE OF data_utilizacao ON velox_ven.layout_exp
  FOR EACH ROW EXECUTE FUNCTION conta_uso_layout();
)SQL";

QByteArray label8211(const QString& product, const QString& barCode, int count)
{
    return QStringLiteral("^XA\r\n^FD%1|%2|%3^FS\r\n^XZ\r\n").arg(product, barCode).arg(count).toUtf8();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class DetalheClassicTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

    int layoutUses(int layout)
    {
        return plant->count(QStringLiteral("uso_layout"), QStringLiteral("id_layout_exp = %1").arg(layout));
    }

private Q_SLOTS:
    void init()
    {
        plant = std::make_unique<Plant>();
        plant->db().exec(QString::fromUtf8(kClassic));
    }
    void cleanup()
    {
        SystemPrinter::setPrinterFactory(nullptr);
        const QStringList errors = plant->takeErrors();
        plant.reset();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // Two individual labels: the port is opened and closed once per label (a file port keeps
    // only the last one), each label's lines end in CR LF, two label rows with their bar codes,
    // one print record, the date of use recorded once, the closing message, the main window
    // back on the item.
    void individualLabelsOneOutputEach()
    {
        ZplPortCapture printer;
        const QString portFile = plant->workDir() + QStringLiteral("/zebra.txt");
        for (const QString& port : { printer.port(), portFile }) {
            plant->setPort(port);
            auto w = plant->openRun(8621);
            Plant::run(*w, 2);
            QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        }
        const QString code = QStringLiteral("0000008621000P8101000%1");
        QCOMPARE(printer.bytes(),
            label8211(QStringLiteral("P8101"), code.arg(1), 1)
                + label8211(QStringLiteral("P8101"), code.arg(2), 1));
        QCOMPARE(fileBytes(portFile), label8211(QStringLiteral("P8101"), code.arg(4), 1));
        QCOMPARE(plant->db().scalar(QStringLiteral(
                     "SELECT string_agg(sequencial || ':' || codigo_barra, ',' ORDER BY sequencial) "
                     "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8621")),
            QStringLiteral("1:%1,2:%2,3:%3,4:%4").arg(code.arg(1), code.arg(2), code.arg(3), code.arg(4)));
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8621 AND quantidade_emitida = 2")),
            2);
        QCOMPARE(layoutUses(8211), 2); // once per run
        QCOMPARE(
            plant->mainWindow()->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 8621.0);
        QCOMPARE(
            plant->mainWindow()->currentSchedule(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")).toDouble(), 4.0);
    }

    // Without individual labels: one output for the run, the count of the run in REPRESENTANTE,
    // no bar code and no label row.
    void oneOutputForTheRun()
    {
        const QString portFile = plant->workDir() + QStringLiteral("/zebra.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8622);
        Plant::run(*w, 7);
        QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        QCOMPARE(fileBytes(portFile), label8211(QStringLiteral("P8102"), QString(), 7));
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8622")),
            0);
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8622 AND quantidade_emitida = 7")),
            1);
        QCOMPARE(layoutUses(8211), 1);
    }

    // The item's label image reaches the port before the first label, from a file in the working
    // folder that is gone afterwards; the stored name cannot leave that folder.
    void labelImageFirstThenLabels()
    {
        ZplPortCapture printer;
        plant->setPort(printer.port());
        const QString imageFile
            = QDir::tempPath() + QStringLiteral("/VELOX/logo.grf"); // where it went before
        QFile::remove(imageFile);
        auto w = plant->openRun(8624);
        Plant::run(*w, 2);
        QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        const QString code = QStringLiteral("0000008624000P8101000%1");
        QCOMPARE(printer.bytes(),
            QByteArray("~DGR:LOGO.GRF,4,1,FF00FF00") + label8211(QStringLiteral("P8101"), code.arg(1), 1)
                + label8211(QStringLiteral("P8101"), code.arg(2), 1));
        QVERIFY(!QFile::exists(imageFile));
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/logo.grf")));
        QVERIFY(!QFile::exists(app::privateFolder() + QStringLiteral("/logo.grf")));
    }

    // Another local account made the shared folder first and planted a link named after the
    // image: the run does not write through it, the link's target stays as it was, and the
    // image still reaches the printer.
    void labelImageIgnoresAPlantedSharedFolder()
    {
        const QString shared = QDir::tempPath() + QStringLiteral("/VELOX");
        QVERIFY(QDir().mkpath(shared));
        QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
        const QString victim = plant->workDir() + QStringLiteral("/operador.txt");
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("dados do operador");
        }
        const QString link = shared + QStringLiteral("/logo.grf");
        QFile::remove(link);
        QVERIFY(QFile::link(victim, link));
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8624);
        Plant::run(*w, 1);
        QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        QVERIFY(printer.bytes().startsWith("~DGR:LOGO.GRF,4,1,FF00FF00^XA"));
        QCOMPARE(fileBytes(victim), QByteArray("dados do operador"));
        QVERIFY(QFile::remove(link));
        QDir(shared).removeRecursively();
    }

    // A layout with a Unicode field writes nothing line by line: the run's text reaches the port
    // as one UTF-8 text with one CR LF.
    void unicodeLayoutSendsOneText()
    {
        const QString portFile = plant->workDir() + QStringLiteral("/zebra.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8623);
        Plant::run(*w, 3);
        QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        QVERIFY(w->Impressaodll);
        QCOMPARE(fileBytes(portFile), QStringLiteral("^XA^FDA\u00E7\u51B7P8102^FS^XZ\r\n").toUtf8());
        QCOMPARE(layoutUses(8212), 1);
    }

    // Individual labels on the system printer: one print job for the run (the print queue gets
    // one job), holding the labels in their order. New-kind labels are written on a thread of
    // their own while the next is recorded: they join the run's job all the same.
    void individualLabelsOnTheSystemPrinterAreOneJob_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("port"); // new-kind text goes to the system printer as TSPRN
        QTest::addColumn<QString>("code");
        QTest::newRow("classic") << 8621 << "PRN" << QStringLiteral("0000008621000P8101000%1");
        QTest::newRow("new kind") << 8601 << "TSPRN" << QStringLiteral("0000008601000P8101000%1");
    }
    void individualLabelsOnTheSystemPrinterAreOneJob()
    {
        QFETCH(int, item);
        QFETCH(QString, port);
        QFETCH(QString, code);
        const QString pdf = plant->workDir() + QStringLiteral("/impressora.pdf");
        QFile::remove(pdf);
        usePdfPrinter(pdf);
        plant->setPort(port);
        auto w = plant->openRun(item);
        Plant::run(*w, 3);
        if (item == 8621)
            QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        QCOMPARE(plant->takeErrors(), QStringList());
        const QStringList told = plant->takeGeneratorMessages();
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('|'))));
        const QString text = pdfText(pdf);
        qsizetype at = -1;
        for (int n = 1; n <= 3; ++n) {
            const qsizetype next = text.indexOf(code.arg(n));
            QVERIFY2(
                next > at, qPrintable(QStringLiteral("label %1 missing or out of order in: ").arg(n) + text));
            at = next;
        }
    }

    // "PRN" prints the lines on the system printer instead of a file that nothing sends.
    void prnPrintsOnTheSystemPrinter()
    {
        const QString pdf = plant->workDir() + QStringLiteral("/impressora.pdf");
        usePdfPrinter(pdf);
        plant->setPort(QStringLiteral("PRN"));
        auto w = plant->openRun(8622);
        Plant::run(*w, 1);
        QCOMPARE(plant->takeShownTexts(), QStringList { QStringLiteral("Etiquetas geradas !") });
        const QStringList lines = pdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, 3),
            (QStringList { QStringLiteral("^XA"), QStringLiteral("^FDP8102||1^FS"), QStringLiteral("^XZ") }));
        QVERIFY(!QFile::exists(plant->workDir() + QStringLiteral("/PRN")));
        QVERIFY(!QFile::exists(plant->workDir() + QStringLiteral("/etiqueta.txt")));
    }

    // A record whose statement the server refuses: the format box with the layout's description
    // and the server's text, no closing message, nothing reaches the port (a label is rendered
    // whole before it is written), the label is not recorded, and the date of use is recorded
    // once all the same.
    void formatFailure()
    {
        const QString portFile = plant->workDir() + QStringLiteral("/zebra.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8625);
        Plant::run(*w, 2);
        const QStringList shown = plant->takeShownTexts();
        QCOMPARE(shown.size(), 1);
        const QString prefix
            = QStringLiteral("Erro ao formatar campo do arquivo!\nVerifique Lay-Out de Exportação : "
                             "Clássica com erro\n\n");
        QVERIFY2(shown[0].startsWith(prefix), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(QStringLiteral("codigo_produto")), qPrintable(shown[0]));
        QCOMPARE(fileBytes(portFile), QByteArray());
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8625")),
            0);
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8625")),
            1);
        QCOMPARE(layoutUses(8213), 1);
        QVERIFY(w->pgEtiqueta->isHidden());
    }

    // A port that cannot be opened reaches the error dialog; nothing is recorded for the label,
    // the date of use is recorded once, no closing message.
    void portThatCannotBeOpened()
    {
        const QString port = plant->workDir() + QStringLiteral("/sem-pasta/zebra.txt");
        plant->setPort(port);
        auto w = plant->openRun(8621);
        Plant::run(*w, 2);
        QCOMPARE(plant->takeShownTexts(), QStringList());
        QCOMPARE(plant->takeErrors(),
            QStringList {
                QStringLiteral("Problemas ao abrir a porta ") + port + QStringLiteral(" da impressora !") });
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8621")),
            0);
        QCOMPARE(layoutUses(8211), 1);
    }
};

QTEST_MAIN(DetalheClassicTest)
#include "detalhe_classic_test.moc"
