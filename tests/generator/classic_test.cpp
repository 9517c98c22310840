// Generator runs printing classic layouts: the label file written in the private folder and
// sent to a file port, the Unicode direct send, each failure code with its messages, the
// second-copy mark around the print, and the module log's account of a recorded box. No run
// leaves a label file behind.
#include "generator/BoxLogLines.h"
#include "generator/DemoBoxJob.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "support/LabelScan.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>

namespace {

struct Message {
    QString text;
    int fontSize;
};

// Layout 930: two records from the box number and product, no row when the weight is 0.
// Layout 931: a Unicode field. Layout 932: inactive. Layout 933: asks for DATA, which the
// classic path does not supply. Layout 934: the box number, once advisory lock 4711 is free.
// Layout 935: ZPL, the product in a Code 128 bar code field.
const char* const fixture = R"SQL(
DELETE FROM velox_ven.layout_exp WHERE id_layout_exp BETWEEN 930 AND 939;
DELETE FROM velox_pcp.segunda_via;
DELETE FROM velox_pcp.lote_entrada WHERE numero_caixa = '123';
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
  (930, 'Caixa', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa, :CODIGO_PRODUTO AS produto WHERE :PESO > 0'),
  (931, 'Caixa Unicode', 1, NULL, 'SELECT :NUMERO_CAIXA AS caixa, ''4100e700'' AS desc_hexa'),
  (932, 'Inativo', 0, 0, 'SELECT :NUMERO_CAIXA AS caixa, :CODIGO_PRODUTO AS produto WHERE :PESO > 0'),
  (933, 'Com data', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa, :CODIGO_PRODUTO AS produto, :DATA AS d'),
  (934, 'Espera', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa FROM (SELECT pg_advisory_xact_lock(4711)) w'),
  (935, 'Código de barras', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa, :CODIGO_PRODUTO AS produto');
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
  (9301, 930, 1, 'Caixa', 'S', 0), (9302, 930, 2, 'Produto', 'S', 0),
  (9311, 931, 1, 'Texto', 'S', 0),
  (9321, 932, 1, 'Caixa', 'S', 0), (9322, 932, 2, 'Produto', 'S', 0),
  (9331, 933, 1, 'Caixa', 'S', 0), (9341, 934, 1, 'Caixa', 'S', 0),
  (9351, 935, 1, 'Etiqueta', 'S', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
  (93011, 9301, 1, 'L', NULL, 3, 'CX:', 0), (93012, 9301, 2, 'V', NULL, 10, 'CAIXA', 0),
  (93021, 9302, 1, 'V', NULL, 8, 'PRODUTO', 0),
  (93111, 9311, 1, 'U', NULL, 10, 'DESC_HEXA', 1), (93112, 9311, 2, 'V', NULL, 3, 'CAIXA', 0),
  (93211, 9321, 1, 'L', NULL, 3, 'CX:', 0), (93221, 9322, 1, 'V', NULL, 8, 'PRODUTO', 0),
  (93311, 9331, 1, 'V', NULL, 10, 'CAIXA', 0), (93411, 9341, 1, 'V', NULL, 14, 'CAIXA', 0),
  (93511, 9351, 1, 'L', NULL, 40, '^XA^FO40,40^BY2^BCN,100,N,N,N^FD', 0), (93512, 9351, 2, 'V', NULL, 40, 'PRODUTO', 0),
  (93513, 9351, 3, 'L', NULL, 6, '^FS^XZ', 0);
INSERT INTO velox_pcp.lote_entrada (numero_caixa, reprocessamento, cancelado) VALUES ('123', 1, 1);
DELETE FROM velox_pcp.lote_entrada WHERE numero_caixa IN ('ANT-C', 'C-77');
INSERT INTO velox_pcp.lote_entrada (numero_caixa, sequencial_produto, peso, data_producao, tipo_movimento,
                                    especie_movimento, reprocessamento, cancelado)
VALUES ('ANT-C', 101, 20, '2026-12-01', 3, 'REP', 0, 0);
)SQL";

QString code03(int layout, const char* descricao)
{
    return QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\n%1 - %2!\n\n")
        .arg(layout)
        .arg(QString::fromUtf8(descricao));
}

} // namespace

class ClassicTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString log;
    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    std::mutex m;
    QList<Message> messages;
    QList<bool> printed;

    QString port() const { return tmp.filePath(QStringLiteral("porta.prn")); }
    QString labelFolder() const { return app::privateFolder() + QLatin1Char('/'); }
    QStringList labelFiles() const { return QDir(labelFolder()).entryList(QDir::Files); }
    QByteArray portBytes() const
    {
        QFile f(port());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<Message> takeMessages()
    {
        std::lock_guard lk(m);
        return std::exchange(messages, {});
    }
    TEtiqueta job(int layout)
    {
        TEtiqueta j;
        j.imprimeTesteira = true;
        j.qtdEtiquetas = 1;
        j.portaImpressora = port();
        j.idLayoutImpressao = layout;
        j.numeroCaixa = QStringLiteral("123");
        j.codigoProduto = QStringLiteral("P-9");
        j.pesoLiquido = 12.5;
        // an earlier lot this label did not reprocess: a cancellation leaves it alone
        j.reprocessamento = 1;
        j.idLoteAnteriorRep
            = testDb
                  ->scalar(QStringLiteral(
                      "SELECT id_lote_entrada FROM velox_pcp.lote_entrada WHERE numero_caixa = '123'"))
                  .toDouble();
        return j;
    }
    // A box of the demo line, recorded with its lot and shelf slot, printed with the layout.
    TEtiqueta box(int layout, const QString& porta)
    {
        TEtiqueta j = DemoBoxJob(*testDb, 1, porta);
        j.idLayoutImpressao = layout;
        return j;
    }
    QString lastLot()
    {
        return testDb->scalar(
            QStringLiteral("SELECT coalesce(max(id_lote_entrada), 0) FROM velox_pcp.lote_entrada"));
    }
    static QString recordingLine(const QString& box, int layout)
    {
        return QStringLiteral(
            "Caixa %1: a registrar e imprimir (produto 1001, item 50011, estação BALANCA-01, layout %2)")
            .arg(box)
            .arg(layout);
    }
    bool run(const TEtiqueta& j)
    {
        {
            std::lock_guard lk(m);
            printed.clear();
        }
        if (!TGeraEtiquetaTesteira::CriarEtq(j, false) || !WaitForGenerators(30000))
            return false;
        std::lock_guard lk(m);
        return printed.size() == 1 && printed[0];
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("sistema"))));
        qputenv("TMPDIR", tmp.filePath(QStringLiteral("sistema")).toLocal8Bit());
        QCOMPARE(QDir::tempPath(), tmp.filePath(QStringLiteral("sistema")));
        log = UseTestLog(tmp.path());
        QVERIFY(!log.isEmpty());
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        testDb->exec(QString::fromUtf8(fixture));
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int size, bool) {
            std::lock_guard lk(m);
            messages.append({ text, size });
        });
        TGeraEtiquetaTesteira::setFinishedObserver([this](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m);
            printed.append(g.etiquetaImpressa);
        });
    }
    void cleanupTestCase()
    {
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        TGeraEtiquetaTesteira::setFinishedObserver(nullptr);
        database.reset();
        testDb.reset();
    }
    void init()
    {
        QFile::remove(port());
        QFile::remove(log); // a cancelled box's number is drawn again by the next box
        takeMessages();
        testDb->exec(QStringLiteral("UPDATE velox_ven.layout_exp SET data_utilizacao = NULL "
                                    "WHERE id_layout_exp BETWEEN 930 AND 939"));
    }
    void cleanup()
    {
        QVERIFY(WaitForGenerators(30000));
        QVERIFY(!PortLock().IsHeld());
    }

    // The label's lines go through the temporary file to the port; the file is gone afterwards
    // and the layout's date of use is recorded.
    void classicLabelReachesThePortThroughItsFile()
    {
        QVERIFY(run(job(930)));
        QCOMPARE(portBytes(), QByteArray("CX:123P-9\r\n"));
        QCOMPARE(labelFiles(), QStringList());
        QVERIFY(takeMessages().isEmpty());
        QCOMPARE(
            testDb->scalar(QStringLiteral(
                "SELECT data_utilizacao IS NOT NULL FROM velox_ven.layout_exp WHERE id_layout_exp = 930")),
            QStringLiteral("t"));
    }

    // A value inside a ZPL field holding the printer's prefixes prints as text: written through
    // the field's hexadecimal indicator, it cannot end the field, add fields, copies or
    // commands. The bar code reads back as the value; a plain value is sent as before.
    void valueInAZplFieldPrintsAsText_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray head("^XA^FO40,40^BY2^BCN,100,N,N,N^");
        QTest::newRow("plain value") << "P-9_1" << head + "FDP-9_1^FS^XZ\r\n";
        QTest::newRow("a forged field") << "AB^FS^FO40,300^A0N,80,80^FDSIF OK"
                                        << head + "FH^FDAB_5EFS_5EFO40,300_5EA0N,80,80_5EFDSIF OK^FS^XZ\r\n";
        QTest::newRow("copies") << "X^PQ999" << head + "FH^FDX_5EPQ999^FS^XZ\r\n";
        QTest::newRow("cancel queued jobs") << "Y~JA_2" << head + "FH^FDY_7EJA_5F2^FS^XZ\r\n";
    }
    void valueInAZplFieldPrintsAsText()
    {
        QFETCH(QString, product);
        QFETCH(QByteArray, sent);
        TEtiqueta j = job(935);
        j.codigoProduto = product;
        QVERIFY(run(j));
        QCOMPARE(portBytes(), sent);
        const QString missing = labelscan::missingTools();
        if (!missing.isEmpty()) {
            QVERIFY2(!qEnvironmentVariableIsSet("CI"), qPrintable(missing));
            QSKIP(qPrintable(QStringLiteral("bar code not scanned: ") + missing));
        }
        QTemporaryDir scans;
        QString error;
        const QStringList read = labelscan::scan(portBytes(), scans.path(), 120, 30, 8, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read, QStringList { product });
    }

    // A file left over from an earlier run stays; the label uses the time-stamped name.
    void leftoverFileStaysAndTheLabelUsesATimeStampedName()
    {
        QVERIFY(QDir().mkpath(labelFolder()));
        QFile leftover(labelFolder() + QStringLiteral("etiqueta_123"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("antigo\r\n");
        leftover.close();
        QVERIFY(run(job(930)));
        QCOMPARE(portBytes(), QByteArray("CX:123P-9\r\n"));
        QCOMPARE(labelFiles(), QStringList { QStringLiteral("etiqueta_123") });
        QVERIFY(leftover.open(QIODevice::ReadOnly));
        QCOMPARE(leftover.readAll(), QByteArray("antigo\r\n"));
        leftover.close();
        QVERIFY(leftover.remove());
    }

    // With the plain and the time-stamped names both taken, the label fails with code 03 and
    // both files, which belong to other runs, stay.
    void noFreeFileNameFailsAndLeavesOtherFiles()
    {
        QVERIFY(QDir().mkpath(labelFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken { QStringLiteral("etiqueta_123") };
        for (int s = 0; s < 10; ++s)
            taken << QStringLiteral("etiqueta_123")
                    + now.addSecs(s).toString(QStringLiteral("ddMMyy_hh_mm_ss"));
        for (const QString& name : taken) {
            QFile f(labelFolder() + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(!run(job(930)));
        const QList<Message> shown = takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(code03(930, "Caixa")), qPrintable(shown[0].text));
        QCOMPARE(portBytes(), QByteArray());
        taken.sort();
        QCOMPARE(labelFiles(), taken);
        for (const QString& name : taken)
            QVERIFY(QFile::remove(labelFolder() + name));
    }

    // A box number cannot lead the file out of the label folder.
    void boxNumberStaysInTheFileName()
    {
        QCOMPARE(ClassicLabelFileBase(QStringLiteral("123")), QStringLiteral("etiqueta_123"));
        QCOMPARE(ClassicLabelFileBase(QStringLiteral("../../x y")), QStringLiteral("etiqueta_______x_y"));
    }

    // A Unicode field: one text straight to the port, nothing left in the folder.
    void unicodeLayoutSendsOneText()
    {
        QVERIFY(run(job(931)));
        QCOMPARE(QString::fromUtf8(portBytes()), QStringLiteral("Aç123\r\n"));
        QCOMPARE(labelFiles(), QStringList());
    }

    // Each failure: its messages, nothing at the port, no file left, the label not printed, the
    // earlier lot this label did not reprocess untouched.
    void failuresCancelTheLabelOnce_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("sizes");

        QTest::newRow("02: no row")
            << 930 << 0.0 << QString()
            << QStringList { "Etiqueta não impressa, faça a pesagem novamente.Layout (930) ! Parametros: "
                             "NUMERO_CAIXA = 123\nCODIGO_PRODUTO = P-9\nPESO = 0\nTotal parametros: 3" }
            << QList<int> { 20 };
        QTest::newRow("03: inactive layout")
            << 932 << 12.5 << QString()
            << QStringList { "O Layout Informado(932) encontra-se inativo! Por favor, verifique!",
                   code03(932, "Inativo") + "Layout inativo." }
            << QList<int> { 20, 9 };
        QTest::newRow("03: parameter the classic path does not supply")
            << 933 << 12.5 << QString() << QStringList { code03(933, "Com data") } << QList<int> { 9 };
        QTest::newRow("04: port that cannot be opened")
            << 930 << 12.5 << QStringLiteral("/sem/porta/aqui") << QStringList() << QList<int>();
    }
    void failuresCancelTheLabelOnce()
    {
        QFETCH(int, layout);
        QFETCH(double, peso);
        QFETCH(QString, porta);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, sizes);
        TEtiqueta j = job(layout);
        j.pesoLiquido = peso;
        if (!porta.isEmpty())
            j.portaImpressora = porta;
        QVERIFY(!run(j));
        const QList<Message> shown = takeMessages();
        if (texts.isEmpty()) {
            QVERIFY(!shown.isEmpty()); // the transport's own messages
        } else {
            QCOMPARE(shown.size(), texts.size());
            for (int i = 0; i < shown.size(); ++i) {
                QVERIFY2(shown[i].text.startsWith(texts[i]), qPrintable(shown[i].text));
                QCOMPARE(shown[i].fontSize, sizes[i]);
            }
        }
        QCOMPARE(portBytes(), QByteArray());
        QCOMPARE(labelFiles(), QStringList());
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT reprocessamento || '/' || cancelado FROM "
                                               "velox_pcp.lote_entrada WHERE numero_caixa = '123'")),
            QStringLiteral("1/1"));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT data_utilizacao IS NOT NULL FROM velox_ven.layout_exp WHERE id_layout_exp = %1")
                                    .arg(layout)),
            QStringLiteral("t"));
    }

    // A box that recorded its lot, took a shelf slot and reprocessed an earlier lot is taken back
    // once when its classic label fails: the lot deleted with the failure's reason, the slot
    // free again, the earlier lot back in stock with only the movement this box wrote undone.
    void recordedBoxIsTakenBackOnce_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("reason");
        QTest::newRow("02: no row") << 930 << 0.0 << QString()
                                    << "02-Etiqueta não impressa, faça a pesagem novamente.";
        QTest::newRow("03: inactive layout")
            << 932 << 12.5 << QString() << "03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !";
        QTest::newRow("04: port that cannot be opened")
            << 930 << 12.5 << QStringLiteral("/sem/porta/aqui") << "04-Falha na impressão";
    }
    void recordedBoxIsTakenBackOnce()
    {
        QFETCH(int, layout);
        QFETCH(double, peso);
        QFETCH(QString, porta);
        QFETCH(QString, reason);
        const QString earlier = testDb->scalar(QStringLiteral(
            "SELECT id_lote_entrada FROM velox_pcp.lote_entrada WHERE numero_caixa = 'ANT-C'"));
        // One movement of the earlier lot from this morning, before the box's own.
        testDb->exec(QStringLiteral(
            "UPDATE velox_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0 WHERE id_lote_entrada = %1;"
            "DELETE FROM velox_pcp.conta_corrente_lote WHERE id_lote_entrada = %1;"
            "INSERT INTO velox_pcp.conta_corrente_lote (id_lote_entrada, entrada_saida, data_criacao) "
            "VALUES (%1, 'E', date_trunc('day', localtimestamp(0)) + interval '1 second');"
            "DELETE FROM velox_pcp.lote_entrada_excluido;")
                         .arg(earlier));
        const QString slots = QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.item_prateleira");
        const QString slotsBefore = testDb->scalar(slots);

        TEtiqueta j = job(layout);
        j.numeroCaixa = QStringLiteral("C-77");
        j.pesoLiquido = peso;
        if (!porta.isEmpty())
            j.portaImpressora = porta;
        j.geraLoteEntrada = true;
        j.sequencialProduto = 101;
        j.idLinhaProducao = 1;
        j.qtdPC = 10;
        j.atualizaPrateleira = true;
        j.tipoPrateleira = QStringLiteral("P");
        j.reprocessamento = 1;
        j.idLoteAnteriorRep = earlier.toDouble();
        QVERIFY(!run(j));
        takeMessages();

        const QStringList taken
            = testDb
                  ->scalar(
                      QStringLiteral("SELECT coalesce(string_agg(numero_caixa || '|' || "
                                     "motivo_nao_impressao, '#'), '') FROM velox_pcp.lote_entrada_excluido"))
                  .split(QLatin1Char('#'), Qt::SkipEmptyParts);
        QCOMPARE(taken.size(), 1);
        QVERIFY2(taken[0].startsWith(QStringLiteral("C-77|") + reason), qPrintable(taken[0]));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.lote_entrada WHERE numero_caixa = 'C-77'")),
            QStringLiteral("0"));
        QCOMPARE(testDb->scalar(slots), slotsBefore);
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT reprocessamento || '/' || cancelado || '/' || (SELECT "
                     "string_agg(entrada_saida, ',') FROM velox_pcp.conta_corrente_lote "
                     "WHERE id_lote_entrada = %1) FROM velox_pcp.lote_entrada WHERE id_lote_entrada = %1")
                                    .arg(earlier)),
            QStringLiteral("0/0/E"));
        QCOMPARE(portBytes(), QByteArray());
        QCOMPARE(labelFiles(), QStringList());
    }

    // A second copy keeps its mark and its record of why and where when printed; a copy that is
    // not printed (the print fails, the secondary layout fails, or a missing secondary layout
    // ends the run) leaves neither.
    void secondCopyMarkFollowsThePrint_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("secundario");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("lastPrinted"); // what the run reports of its latest print
        QTest::newRow("printed") << QString() << 0 << true << true;
        QTest::newRow("print failed") << QStringLiteral("/sem/porta/aqui") << 0 << false << false;
        QTest::newRow("secondary layout fails") << QString() << 932 << false << false;
        // the primary label printed; the run ends before the secondary one
        QTest::newRow("secondary layout missing ends the run") << QString() << 939 << false << true;
    }
    void secondCopyMarkFollowsThePrint()
    {
        QFETCH(QString, porta);
        QFETCH(int, secundario);
        QFETCH(bool, ok);
        QFETCH(bool, lastPrinted);
        testDb->exec(
            QStringLiteral("DELETE FROM velox_pcp.segunda_via; "
                           "UPDATE velox_pcp.lote_entrada SET segunda_via = 0 WHERE numero_caixa = '123'"));
        TEtiqueta j = job(930);
        j.seta2ViaImpressa = true;
        j.idLoteEntrada = j.idLoteAnteriorRep;
        j.nomeTerminal = QStringLiteral("BAL-1");
        j.idLayoutImpressaoSecundaria = secundario;
        if (!porta.isEmpty())
            j.portaImpressora = porta;
        QCOMPARE(run(j), lastPrinted);
        takeMessages();
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT segunda_via FROM velox_pcp.lote_entrada WHERE numero_caixa = '123'")),
            ok ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) || '|' || coalesce(max(estacao), '') FROM velox_pcp.segunda_via")),
            ok ? QStringLiteral("1|BAL-1") : QStringLiteral("0|"));
        QCOMPARE(labelFiles(), QStringList());
    }

    // A box whose label is not sent, as a label file or as one Unicode text sent straight to the
    // port: the operator is told the transport's reason, the lot is taken back with "04-" and its
    // shelf slot freed, and the log tells the box cancelled.
    void printFailureCancelsTheBox_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("label file") << 930;
        QTest::newRow("Unicode text") << 931;
    }
    void printFailureCancelsTheBox()
    {
        QFETCH(int, layout);
        // Lots taken back by earlier cases are above the last lot kept.
        const QString before = testDb->scalar(
            QStringLiteral("SELECT greatest((SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada), "
                           "(SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada_excluido), 0)"));
        QVERIFY(!run(box(layout, QStringLiteral("/sem/porta/aqui"))));
        QCOMPARE(takeMessages().value(0).text,
            QStringLiteral("Problemas ao abrir a porta /sem/porta/aqui da impressora !\n"
                           "1 de 1 etiquetas não foram impressas."));
        QCOMPARE(testDb->scalar(
                     QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada WHERE id_lote_entrada > %1")
                         .arg(before)),
            QStringLiteral("0"));
        const QStringList removed
            = testDb
                  ->scalar(QStringLiteral("SELECT numero_caixa || '|' || id_lote_entrada::bigint || '|' || "
                                          "motivo_nao_impressao FROM velox_pcp.lote_entrada_excluido "
                                          "WHERE id_lote_entrada > %1")
                               .arg(before))
                  .split(QLatin1Char('|'));
        QCOMPARE(removed.size(), 3);
        QCOMPARE(removed[2], QStringLiteral("04-Falha na impressão"));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.item_prateleira WHERE id_lote_entrada = %1")
                                    .arg(removed[1])),
            QStringLiteral("0"));
        QCOMPARE(BoxLogLines(log, removed[0]),
            QStringList({ recordingLine(removed[0], layout),
                QStringLiteral("Caixa %1: lote %2 cancelado: 04-Falha na impressão")
                    .arg(removed[0], removed[1]) }));
        QCOMPARE(labelFiles(), QStringList());
    }

    // A box is named in the log before its lot is recorded, and nothing follows until its label
    // is sent: a process killed in between leaves the box named, with no end, for its second copy.
    void boxStaysNamedInTheLogUntilItsLabelIsSent()
    {
        const QString before = lastLot();
        testDb->exec(QStringLiteral("SELECT pg_advisory_lock(4711)"));
        auto unlock
            = qScopeGuard([this] { testDb->exec(QStringLiteral("SELECT pg_advisory_unlock(4711)")); });
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(box(934, port()), false));
        // The label waits in its layout's statement; its lot is committed.
        QTRY_VERIFY_WITH_TIMEOUT(lastLot() != before, 20000);
        const QString lot = lastLot();
        const QString number = testDb->scalar(
            QStringLiteral("SELECT numero_caixa FROM velox_pcp.lote_entrada WHERE id_lote_entrada = %1")
                .arg(lot));
        QCOMPARE(BoxLogLines(log, number), QStringList { recordingLine(number, 934) });
        QCOMPARE(portBytes(), QByteArray());

        unlock.dismiss();
        testDb->exec(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(portBytes(), number.toLatin1() + "\r\n");
        QCOMPARE(BoxLogLines(log, number),
            QStringList({ recordingLine(number, 934),
                QStringLiteral("Caixa %1: impressa (lote %2)").arg(number, lot) }));
        QVERIFY(takeMessages().isEmpty());
    }
};

QTEST_MAIN(ClassicTest)
#include "classic_test.moc"
