// The print run without a window: each refusal of a request and of the layout, the main paths
// (new-kind layouts through label jobs, classic layouts written here, with and without individual
// labels), the failures, and a second workstation recording labels of the same item while a run
// is blocked on its printer or waits on a message box.
#include "detalhe_fixture.h"
#include "labels/InternalLabelPrintRun.h"
#include "output/LoopbackPrinter.h"
#include "output/PrinterTransport.h"
#include "output/U_FormatacaoLayout.h"
#include "output/ZplPortCapture.h"

#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <thread>

using namespace detalhe;
using namespace printrun;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(printrun::Item)
Q_DECLARE_METATYPE(printrun::Line)

namespace {

// Layout 8231: a classic layout of one line with the product, the bar code and the count.
// Layout 8232: its line holds ~1 MB (a printer that stops reading blocks the write). Layout 8233:
// a field naming a column in the wrong case (the server refuses the formatted statement).
//   8631 P8101 (individual) 8231   8632 P8102 8231   8633 P8101 8232   8634 P8101 8233
const char* const kClassic = R"SQL(
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
 (8231, 'Clássica', 1, 0,
  $q$SELECT pr.codigo_produto, :CODIGO_BARRA AS codigo_barra, :REPRESENTANTE AS qtde
       FROM velox_pcp.item_tabela_pcp itp JOIN velox_ven.produto pr USING (sequencial_produto)
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$),
 (8232, 'Clássica grande', 1, 0,
  $q$SELECT repeat('X', 1000000) AS enchimento, :CODIGO_BARRA AS codigo_barra
       FROM velox_pcp.item_tabela_pcp itp WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$),
 (8233, 'Clássica com erro', 1, 0,
  $q$SELECT pr.codigo_produto FROM velox_pcp.item_tabela_pcp itp JOIN velox_ven.produto pr USING (sequencial_produto)
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
 (82311, 8231, 1, 'Linha', 'N', 0), (82321, 8232, 1, 'Linha', 'N', 0), (82331, 8233, 1, 'Linha', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
 (823111, 82311, 1, 'V', NULL, 10, 'CODIGO_PRODUTO', 1), (823112, 82311, 2, 'L', NULL, 1, '|', 0),
 (823113, 82311, 3, 'V', NULL, 22, 'CODIGO_BARRA', 1), (823114, 82311, 4, 'L', NULL, 1, '|', 0),
 (823115, 82311, 5, 'V', 'FM990', 3, 'QTDE', 1),
 (823211, 82321, 1, 'V', NULL, 1000000, 'ENCHIMENTO', 0), (823212, 82321, 2, 'V', NULL, 22, 'CODIGO_BARRA', 1),
 (823311, 82331, 1, 'V', NULL, 10, 'codigo_produto', 1);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna,
                                       id_idioma, data_producao)
VALUES (8631, 8501, 8101, 8231, 1, '2031-06-10'), (8632, 8501, 8102, 8231, 1, '2031-06-10'),
       (8633, 8501, 8101, 8232, 1, '2031-06-10'), (8634, 8501, 8101, 8233, 1, '2031-06-10');
)SQL";

Item itemOf(int id, const QString& product, int layout, bool individual)
{
    Item item;
    item.idItemTabelaPcp = double(id);
    item.idTabelaPcp = 8501.0;
    item.codigoProduto = product;
    item.data = QDateTime(kDay, QTime(0, 0));
    item.idIdioma = 1.0;
    item.idLayoutExp = 10.0;
    item.layoutInterna = double(layout);
    item.idLayoutEtqInterna = double(layout);
    item.exigeEtiquetaInterna = individual ? 1.0 : 0.0;
    return item;
}

Line lineOf(bool parametros = true)
{
    Line line;
    line.codigoEmpresa = 801.0;
    line.permiteParametrosAdicionais = parametros;
    return line;
}

// A label recorded on a connection of its own that gives up after 3 s of waiting for a lock.
QString recordElsewhere(const QString& conninfo, int item, const QString& product)
{
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    QString out;
    PGresult* r = PQexec(c, "SET statement_timeout = '3s'");
    PQclear(r);
    const QByteArray sql = QStringLiteral("SELECT codigo_barra FROM velox_pcp.pkg_etiqueta_interna_registrar(%1, '%2', 8701, 'WS-2')")
                               .arg(item)
                               .arg(product)
                               .toUtf8();
    r = PQexec(c, sql.constData());
    out = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                               : QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return out;
}

} // namespace

class PrintRunEngineTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

    int labels(int item)
    {
        return plant->count(QStringLiteral("velox_pcp.etiqueta_interna"), QStringLiteral("id_item_tabela_pcp = %1").arg(item));
    }
    int printRecords(int item)
    {
        return plant->count(
            QStringLiteral("velox_pcp.impressao_etiqueta_interna"), QStringLiteral("id_item_tabela_pcp = %1").arg(item));
    }

private Q_SLOTS:
    void init()
    {
        plant = std::make_unique<Plant>();
        plant->db().exec(QString::fromUtf8(kClassic));
    }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // The request's checks in their order; the first that fails refuses the run.
    void requestChecks_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("controla");
        QTest::addColumn<bool>("parametros");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("lote"); // value of the additional parameter LOTE, "-" for none
        QTest::addColumn<QString>("message"); // "" passes
        QTest::addColumn<int>("row");
        const QString item = QStringLiteral("SELECT 1 WHERE :ID_ITEM_TABELA_PCP = 1");
        QTest::newRow("quantity 0") << 0 << false << true << item << "-"
                                    << "A quantidade tem que ser maior que zero!" << -1;
        QTest::newRow("plan: 3 + 8 printed above 10")
            << 3 << true << true << item << "-"
            << "A quantidade de Etiquetas informada (3) somada a Quantidade já impressa (8), ultrapassou a "
               "Quantidade Prevista(10)! Por favor, verifique!"
            << -1;
        QTest::newRow("plan: 2 + 8 fits") << 2 << true << true << item << "-" << "" << -1;
        QTest::newRow("no parameters allowed: item missing")
            << 1 << false << false << QStringLiteral("SELECT :DATA") << "-"
            << "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo não "
               "possui o \"ID_ITEM_TABELA_PCP\" como parâmetro."
            << -1;
        QTest::newRow("no parameters allowed: item and DATA")
            << 1 << false << false << QStringLiteral("SELECT :ID_ITEM_TABELA_PCP, :DATA") << "-"
            << "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo possui "
               "mais parâmetros do que o permitido. O Layout deverá possuir apenas o \"ID_ITEM_TABELA_PCP\" como "
               "parâmetro."
            << -1;
        QTest::newRow("no parameters allowed: item twice")
            << 1 << false << false << QStringLiteral("SELECT :ID_ITEM_TABELA_PCP, :id_item_tabela_pcp") << "-" << ""
            << -1;
        QTest::newRow("parameter without a value") << 1 << false << true << item << ""
                                                   << "Informe o Parâmetro LOTE no Grupo Parâmetros Adicionais." << 0;
        QTest::newRow("parameter with a value") << 1 << false << true << item << "L-1" << "" << -1;
    }
    void requestChecks()
    {
        QFETCH(int, quantity);
        QFETCH(bool, controla);
        QFETCH(bool, parametros);
        QFETCH(QString, sql);
        QFETCH(QString, lote);
        QFETCH(QString, message);
        QFETCH(int, row);
        Item item = itemOf(8602, QStringLiteral("P8102"), 8201, false);
        item.qtdeImpressa = 8;
        item.qtdePrevista = 10;
        Line line = lineOf(parametros);
        line.controlaQuantidade = controla;
        const InternalLabelPrintRun run(item, line);
        QList<TParametroAdicional> params;
        if (lote != QLatin1String("-"))
            params.append({ QStringLiteral("LOTE"), lote });
        const std::optional<Refusal> refusal = run.CheckRequest(quantity, params, sql);
        QCOMPARE(refusal ? refusal->text : QString(), message);
        if (refusal)
            QCOMPARE(refusal->parameterRow, row);
        QCOMPARE(plant->writtenRows(), 0);
    }

    void layoutChecks()
    {
        InternalLabelPrintRun noLayout(itemOf(8608, QStringLiteral("P8102"), 0, false), lineOf());
        QCOMPARE(noLayout.CheckLayout(ReadLayout(8201))->text,
            QStringLiteral("É Necessário Informar um Layout de Etiqueta Interna, Verifique o cadastro da O.P.!"));
        InternalLabelPrintRun inactive(itemOf(8607, QStringLiteral("P8102"), 8206, false), lineOf());
        const std::optional<Refusal> r = inactive.CheckLayout(ReadLayout(8206));
        QCOMPARE(r->text, QStringLiteral("Layout (8206) está Inativo! Verifique!"));
        QCOMPARE(r->kind, ui::Kind::Warning);
        InternalLabelPrintRun active(itemOf(8601, QStringLiteral("P8101"), 8201, true), lineOf());
        QVERIFY(!active.CheckLayout(ReadLayout(8201)));
    }

    // New-kind layout, individual labels: the print record, one row and one job per label, the
    // progress of each, the labels at the port in their order.
    void newKindIndividualLabels()
    {
        ZplPortCapture printer;
        InternalLabelPrintRun run(itemOf(8601, QStringLiteral("P8101"), 8201, true), lineOf());
        QStringList codes;
        QList<int> done;
        int started = 0, finished = 0;
        InternalLabelPrintRun::Progress progress;
        progress.started = [&](int n) { started = n; };
        progress.barCode = [&](const QString& c) { codes << c; };
        progress.labelDone = [&](int n) { done << n; };
        progress.finished = [&] { ++finished; };
        run.Print(ReadLayout(8201), 3, printer.port(), false, {}, progress);
        QVERIFY(WaitForGenerators(30000));
        const QString code = QStringLiteral("0000008601000P8101000%1");
        QCOMPARE(codes, (QStringList { code.arg(1), code.arg(2), code.arg(3) }));
        QCOMPARE(done, (QList<int> { 1, 2, 3 }));
        QVERIFY(started == 3 && finished == 1);
        QCOMPARE(printRecords(8601), 1);
        QCOMPARE(labels(8601), 3);
        const QByteArray sent = printer.bytes();
        QVERIFY(sent.indexOf(code.arg(1).toUtf8()) < sent.indexOf(code.arg(3).toUtf8()));
        QCOMPARE(sent.count("^XA"), 3);
    }

    // New-kind layout, no individual labels: one print record for the count, one job, no rows.
    void newKindOneJobForTheRun()
    {
        ZplPortCapture printer;
        InternalLabelPrintRun run(itemOf(8602, QStringLiteral("P8102"), 8201, false), lineOf());
        run.Print(ReadLayout(8201), 5, printer.port(), false, {});
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8602 AND quantidade_emitida = 5")),
            1);
        QCOMPARE(labels(8602), 0);
        QCOMPARE(printer.bytes().count("^XA"), 1);
    }

    // Classic layout: one output per label (its line with the label's bar code) or one for the
    // run (the count in REPRESENTANTE, no bar code).
    void classicOutputs_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("individual");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("individual labels") << 8631 << "P8101" << true
                                           << QByteArray("P8101|0000008631000P81010001|1\r\n"
                                                         "P8101|0000008631000P81010002|1\r\n");
        QTest::newRow("one output for the run") << 8632 << "P8102" << false << QByteArray("P8102||2\r\n");
    }
    void classicOutputs()
    {
        QFETCH(int, item);
        QFETCH(QString, product);
        QFETCH(bool, individual);
        ZplPortCapture printer;
        InternalLabelPrintRun run(itemOf(item, product, 8231, individual), lineOf());
        run.Print(ReadLayout(8231), 2, printer.port(), false, {});
        QTEST(printer.bytes(), "expected");
        QCOMPARE(labels(item), individual ? 2 : 0);
        QCOMPARE(printRecords(item), 1);
    }

    // Failures: the formatting error comes to the caller with nothing written and no label row;
    // a port that cannot be opened leaves no label row; a port that fails while the label is
    // written keeps the recorded row (the label was committed before it was sent).
    void classicFailures()
    {
        ZplPortCapture printer;
        InternalLabelPrintRun failing(itemOf(8634, QStringLiteral("P8101"), 8233, true), lineOf());
        QVERIFY_THROWS_EXCEPTION(classic::FormattingError, failing.Print(ReadLayout(8233), 1, printer.port(), false, {}));
        QCOMPARE(printer.bytes(), QByteArray());
        QCOMPARE(labels(8634), 0);

        InternalLabelPrintRun run(itemOf(8631, QStringLiteral("P8101"), 8231, true), lineOf());
        const QString noFolder = plant->workDir() + QStringLiteral("/sem-pasta/zebra.txt");
        QVERIFY_THROWS_EXCEPTION(app::Error, run.Print(ReadLayout(8231), 1, noFolder, false, {}));
        QCOMPARE(labels(8631), 0);
        QVERIFY_THROWS_EXCEPTION(app::Error, run.Print(ReadLayout(8231), 1, QStringLiteral("/dev/full"), false, {}));
        QCOMPARE(labels(8631), 1);
    }

    // A classic run to a network printer out of paper fails with the printer's condition before
    // anything is sent or recorded, and leaves the port free; once the printer is ready the same
    // run prints.
    void classicRunToAPrinterOutOfPaper()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(LoopbackPrinter::Status::PaperOut);
        InternalLabelPrintRun run(itemOf(8631, QStringLiteral("P8101"), 8231, true), lineOf());
        QString thrown;
        try {
            run.Print(ReadLayout(8231), 2, printer.url(), false, {});
        } catch (const output::PortError& e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, QStringLiteral("Impressora %1 sem papel").arg(printer.url()));
        QCOMPARE(labels(8631), 0);
        QCOMPARE(printRecords(8631), 0);
        QVERIFY(printer.jobs().isEmpty());
        QVERIFY(!PortLock().IsHeld());

        printer.setStatus(LoopbackPrinter::Status::Ready);
        run.Print(ReadLayout(8231), 2, printer.url(), false, {});
        QCOMPARE(labels(8631), 2);
        QTRY_COMPARE(printer.jobs().size(), 2);
        QVERIFY(printer.jobs().at(1).startsWith("P8101|0000008631000P81010002|1"));
    }

    // Two writers to one port: a classic run started while the label jobs of an earlier run are
    // still queued writes after them, and each label arrives whole.
    void writersToOnePortTakeTurns()
    {
        ZplPortCapture printer;
        InternalLabelPrintRun jobs(itemOf(8601, QStringLiteral("P8101"), 8201, true), lineOf());
        InternalLabelPrintRun classicRun(itemOf(8632, QStringLiteral("P8102"), 8231, false), lineOf());
        jobs.Print(ReadLayout(8201), 30, printer.port(), false, {});
        classicRun.Print(ReadLayout(8231), 1, printer.port(), false, {});
        QVERIFY(WaitForGenerators(30000));
        const QByteArray sent = printer.bytes();
        QCOMPARE(sent.count("^XA"), 30);
        QCOMPARE(sent.count("^XZ"), 30);
        QVERIFY2(sent.endsWith("^XZ\r\nP8102||1\r\n"), sent.right(80).constData());
        QVERIFY(!PortLock().IsHeld());
    }

    // A run blocked on a printer that stopped reading holds nothing: another workstation records
    // labels of the same item meanwhile.
    void secondStationRecordsWhileARunIsBlockedOnItsPrinter()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::Stall);
        InternalLabelPrintRun run(itemOf(8633, QStringLiteral("P8101"), 8232, true), lineOf());
        const printrun::Layout layout = ReadLayout(8232);
        auto blocked = std::async(std::launch::async, [&] {
            try {
                run.Print(layout, 1, printer.url(), false, {});
                return QStringLiteral("impresso");
            } catch (const std::exception& e) {
                return QStringLiteral("falhou");
            }
        });
        // The label is committed before it is sent; the run is then waiting on the printer.
        QTRY_COMPARE_WITH_TIMEOUT(labels(8633), 1, 10000);
        QVERIFY(blocked.wait_for(200ms) == std::future_status::timeout);
        QCOMPARE(recordElsewhere(plant->db().conninfo(), 8633, QStringLiteral("P8101")),
            QStringLiteral("0000008633000P81010002"));
        QVERIFY(blocked.wait_for(60s) == std::future_status::ready);
    }

    // The formatting box waits for the operator once the label's transaction is over.
    void secondStationRecordsWhileTheRunShowsItsBox()
    {
        QString recorded;
        ui::setPresenter([&](ui::Kind, const QString&, const QString&, ui::Buttons) {
            recorded = recordElsewhere(plant->db().conninfo(), 8634, QStringLiteral("P8101"));
            return ui::Answer::Ok;
        });
        plant->db().exec(QStringLiteral("UPDATE velox_pcp.item_tabela_pcp SET id_layout_etq_interna = 8233 "
                                        "WHERE id_item_tabela_pcp = 8634"));
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8634);
        Plant::run(*w, 1);
        QCOMPARE(recorded, QStringLiteral("0000008634000P81010001"));
    }
};

QTEST_MAIN(PrintRunEngineTest)
#include "printrun_engine_test.moc"
