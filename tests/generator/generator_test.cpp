// Label jobs end to end: generator runs printing new-kind layouts to a port, their order under
// the port lock, the user-interface steps, and termination.
#include "generator/U_GeraEtiquetaProducao.h"
#include "output/LoopbackPrinter.h"
#include "output/ZplPortCapture.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "support/TestDb.h"
#include "ui/StderrCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(LoopbackPrinter::Status)

namespace {

struct Message {
    QString text;
    int fontSize;
    bool errorSound;
    bool onUiThread;
};

// What a run looked like when it ended.
struct Finished {
    bool terminado;
    int iteracao;
    bool retorno;
    bool impressa;
    int qtdEtiquetas;
    int internas;
    QString alias;
    QString rastreabilidade;
    bool onGeneratorThread;
};

bool onUi() { return QThread::currentThread() == qApp->thread(); }

// A caller's list that records how the generator used it.
class FakeList : public TCallerDataSet {
public:
    int opens = 0, closes = 0;
    bool failOpen = false, empty = false, offUiThread = false;
    QVariant product;
    QStringList located;
    std::function<void()> onOpen;

    void Close() override
    {
        offUiThread |= !onUi();
        ++closes;
    }
    void Open() override
    {
        offUiThread |= !onUi();
        ++opens;
        if (onOpen)
            onOpen();
        if (failOpen)
            throw std::runtime_error("lista indisponível");
    }
    bool IsEmpty() const override { return empty; }
    QVariant FieldValue(const QString& field) const override
    {
        return field == QLatin1String("CODIGO_PRODUTO") ? product : QVariant();
    }
    bool Locate(const QString&, const QVariant& value) override
    {
        located << value.toString();
        return true;
    }
};

// Show and hide times of a widget.
class VisibilityLog : public QObject {
public:
    QList<QPair<QEvent::Type, qint64>> events;
    QElapsedTimer clock;
    VisibilityLog() { clock.start(); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            events.append({ e->type(), clock.elapsed() });
        return false;
    }
};

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<ZplPortCapture> printer;
    std::mutex m;
    QList<Message> messages;
    QList<Finished> finished;

    void sql(const QString& s) { testDb->exec(s); }
    void layout(int id, const QString& statement, const QString& zpl, int novo = 1)
    {
        sql(QStringLiteral(
            "INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql,"
            " layout_etiqueta) VALUES (%1, 'teste', 1, %2, $q$%3$q$, $q$%4$q$)")
                .arg(id)
                .arg(novo)
                .arg(statement, zpl));
    }
    // An internal-label job printing layout 920 (its bar code) to the capture port.
    TEtiqueta internalJob(const QString& barCode)
    {
        TEtiqueta job;
        job.imprimeTesteira = true;
        job.qtdEtiquetas = 1;
        job.portaImpressora = printer->port();
        job.idLayoutImpressao = 920;
        job.codigoEmpresa = 1;
        job.numeroCaixa = QStringLiteral("ISENTO");
        job.codigoProduto = QStringLiteral("PROD01");
        job.idItemTabelaPcp = 42;
        job.atualizarQuantidadeEtiquetasInternasImpressas = true;
        job.codigoBarrasEtiquetaInterna = barCode;
        return job;
    }
    // A box-label job printing layout 921 (its traceability text) once per label.
    TEtiqueta boxJob(int labels, const QString& text)
    {
        TEtiqueta job;
        job.imprimeTesteira = true;
        job.qtdEtiquetas = labels;
        job.portaImpressora = printer->port();
        job.idLayoutImpressao = 921;
        job.numeroCaixa = QStringLiteral("isento");
        job.rastreabilidade = text;
        return job;
    }
    QList<Message> takeMessages()
    {
        std::lock_guard lk(m);
        return std::exchange(messages, {});
    }
    QList<Finished> takeFinished()
    {
        std::lock_guard lk(m);
        return std::exchange(finished, {});
    }

    // Settings for LibExit's wait (seconds) and the module's log, while it lives.
    struct ExitSettings {
        QTemporaryDir dir;
        QString log = dir.filePath(QStringLiteral("modulo.log"));
        QByteArray previous = qgetenv("ETIQUETA_SETTINGS");
        explicit ExitSettings(double waitSeconds)
        {
            QFile ini(dir.filePath(QStringLiteral("settings.ini")));
            if (!ini.open(QIODevice::WriteOnly))
                qFatal("cannot write the settings");
            ini.write(QStringLiteral("[generator]\nexit_wait=%1\n[log]\nfile=%2\n")
                          .arg(waitSeconds)
                          .arg(log)
                          .toUtf8());
            ini.close();
            qputenv("ETIQUETA_SETTINGS", QFile::encodeName(ini.fileName()));
        }
        ~ExitSettings() { qputenv("ETIQUETA_SETTINGS", previous); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ClientName", "ws-ger01");
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        printer = std::make_unique<ZplPortCapture>();
        layout(920,
            QStringLiteral("SELECT :CODIGO_BARRA AS cb, :QUANTIDADE_ETIQUETAS AS qe, :REPRESENTANTE AS r,"
                           " :EMPRESA AS e, :ID_ITEM_TABELA_PCP AS it"),
            QStringLiteral("^XA^FO20,20^BCN,80^FD<<CB>>^FS^FO20,120^FD<<QE>>|<<R>>|<<E>>|<<IT>>^FS^XZ"));
        layout(921, QStringLiteral("SELECT :RASTREABILIDADE AS v"), QStringLiteral("^XA^FD<<V>>^FS^XZ"));
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int size, bool sound) {
            std::lock_guard lk(m);
            messages.append({ text, size, sound, onUi() });
        });
        TGeraEtiquetaTesteira::setFinishedObserver([this](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m);
            finished.append({ g.FprocessoTerminado.load(), g.etiqueta.iteracaoEtiquetas,
                g.etiqueta.retornoValidacaoTesteira, g.etiquetaImpressa, g.etiqueta.qtdEtiquetas,
                g.quantidadeEtiquetasInternas, g.dataBaseNameThread, g.etiqueta.rastreabilidade, !onUi() });
        });
    }
    void cleanupTestCase()
    {
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        TGeraEtiquetaTesteira::setFinishedObserver(nullptr);
        printer.reset();
        database.reset();
        testDb.reset();
    }
    void init()
    {
        printer->clear();
        takeMessages();
        takeFinished();
    }
    void cleanup()
    {
        QVERIFY(WaitForGenerators(60000));
        QVERIFY(!PortLock().IsHeld());
        generator_pool::setThreadLimit(8);
    }

    // An internal-label job for 5 labels makes one print whose count parameters carry 5, with
    // the product code as EMPRESA; its progress speaks of one label.
    void internalJobPrintsOnceForItsCount()
    {
        QStatusBar status;
        QProgressBar gauge;
        QStringList texts;
        connect(&status, &QStatusBar::messageChanged, this, [&](const QString& t) {
            if (!t.isEmpty())
                texts << t;
        });
        TEtiqueta job = internalJob(QStringLiteral("0000000042PROD010001"));
        job.qtdEtiquetas = 5;
        job.BarraStatus = &status;
        job.BarraProgressao = &gauge;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, true));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer->bytes(),
            QByteArray("^XA^FO20,20^BCN,80^FD0000000042PROD010001^FS^FO20,120^FD5|5|PROD01|42^FS^XZ\r\n"));
        QCOMPARE(texts, (QStringList { "Etiquetas : 1 de 1", "Etiquetas Impressas: 1 de 1" }));
        QCOMPARE(gauge.maximum(), 1);
        QCOMPARE(gauge.value(), 1);
        const auto runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].terminado && runs[0].retorno && runs[0].impressa && runs[0].onGeneratorThread);
        QCOMPARE(runs[0].iteracao, 1);
        QCOMPARE(runs[0].internas, 5);
        QCOMPARE(runs[0].alias, QStringLiteral("data_base"));
        QVERIFY(takeMessages().isEmpty());
    }

    // A count of 0 shows "1 de 0" first, then makes exactly one label.
    void countZeroMakesOneLabel()
    {
        QStatusBar status;
        QStringList texts;
        connect(&status, &QStatusBar::messageChanged, this, [&](const QString& t) {
            if (!t.isEmpty())
                texts << t;
        });
        TEtiqueta job = boxJob(0, QStringLiteral("zero"));
        job.BarraStatus = &status;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer->bytes(), QByteArray("^XA^FDzero^FS^XZ\r\n"));
        QCOMPARE(texts, (QStringList { "Etiquetas : 1 de 0", "Etiquetas Impressas: 1 de 1" }));
    }

    // Jobs printing straight to the port, created one after another, print in creation order,
    // each run whole, on a bounded number of threads; the output is the filled ZPL byte for byte.
    void directPortJobsPrintInCreationOrder()
    {
        generator_pool::setThreadLimit(3);
        QByteArray expected;
        for (int i = 1; i <= 60; ++i) {
            if (i % 10 == 0) {
                const QString text = QStringLiteral("caixa-%1").arg(i);
                QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(3, text), false));
                for (int n = 0; n < 3; ++n)
                    expected += "^XA^FD" + text.toUtf8() + "^FS^XZ\r\n";
            } else {
                const QString code = QStringLiteral("0000000042PROD01%1").arg(i, 4, 10, QLatin1Char('0'));
                QVERIFY(TGeraEtiquetaTesteira::CriarEtq(internalJob(code), true));
                expected
                    += "^XA^FO20,20^BCN,80^FD" + code.toUtf8() + "^FS^FO20,120^FD1|1|PROD01|42^FS^XZ\r\n";
            }
            QVERIFY(generator_pool::threadCount() <= 3);
        }
        QVERIFY(WaitForGenerators(60000));
        QCOMPARE(printer->bytes(), expected);
        QCOMPARE(takeFinished().size(), 60);
    }

    // A job keeps its own additional parameters: the caller may change or drop its list at once.
    // Recognised names win over a typed parameter of the same name.
    void jobsKeepTheirOwnAdditionalParameters()
    {
        layout(922, QStringLiteral("SELECT :EMPRESA AS e, :LOTE AS l"), QStringLiteral("<<E>>|<<L>>"));
        PortLock().Acquire(); // the job waits for its turn
        {
            auto job = std::make_unique<TEtiqueta>(internalJob(QString()));
            job->idLayoutImpressao = 922;
            job->Q_ParametrosAdicionais = { { QStringLiteral("EMPRESA"), QStringLiteral("999") },
                { QStringLiteral("LOTE"), QStringLiteral("L-1") } };
            QVERIFY(TGeraEtiquetaTesteira::CriarEtq(*job, true));
            job->Q_ParametrosAdicionais[1].valor = QStringLiteral("mudou");
        }
        PortLock().Release();
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer->bytes(), QByteArray("PROD01|L-1\r\n"));
    }

    // Failures while printing: the message, the run ends cleanly, the port lock is free and the
    // next job prints.
    void printFailuresAreShownAndTheLineMovesOn_data()
    {
        QTest::addColumn<int>("layoutId");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("labelsTried");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing layout ends the whole run")
            << 999 << QString() << 1 << "Verifique a existência do Layout Informado(999)!";
        QTest::newRow("empty template: the label fails, the run goes on")
            << 924 << QString() << 3
            << "O campo Código ZPL 203 dpi do Layout Etiqueta (924) está vazio. Por favor verifique.";
        QTest::newRow("failing statement")
            << 925 << QString() << 3 << "relation \"sem_tabela\" does not exist";
        QTest::newRow("port that cannot be opened")
            << 921 << "/sem/pasta/porta" << 1 // a port failure ends the run
            << "Problemas ao abrir a porta /sem/pasta/porta da impressora !";
    }
    void printFailuresAreShownAndTheLineMovesOn()
    {
        QFETCH(int, layoutId);
        QFETCH(QString, port);
        QFETCH(int, labelsTried);
        QFETCH(QString, message);
        sql(QStringLiteral("DELETE FROM velox_ven.layout_exp WHERE id_layout_exp IN (924, 925)"));
        layout(924, QStringLiteral("SELECT 1 AS v"), QStringLiteral("  "));
        layout(925, QStringLiteral("SELECT v FROM sem_tabela"), QStringLiteral("<<V>>"));
        TEtiqueta job = boxJob(3, QStringLiteral("falha"));
        job.idLayoutImpressao = layoutId;
        if (!port.isEmpty())
            job.portaImpressora = port;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(1, QStringLiteral("seguinte")), false));
        QVERIFY(WaitForGenerators(30000));
        const auto shown = takeMessages();
        QCOMPARE(shown.size(), labelsTried);
        for (const Message& msg : shown) {
            QVERIFY2(msg.text.contains(message), qPrintable(msg.text));
            QCOMPARE(msg.fontSize, 20);
            QVERIFY(msg.errorSound);
        }
        QCOMPARE(printer->bytes(), QByteArray("^XA^FDseguinte^FS^XZ\r\n"));
        // The failing run lets the next one print once it releases the port, so either may
        // report its end first.
        const auto runs = takeFinished();
        QCOMPARE(runs.size(), 2);
        const int failed = runs[0].impressa ? 1 : 0;
        QVERIFY(runs[failed].terminado && !runs[failed].impressa);
        QCOMPARE(runs[failed].iteracao, labelsTried);
        QVERIFY(runs[1 - failed].terminado && runs[1 - failed].impressa);
    }

    // LibExit with jobs still queued: they get the exit wait to print; what is left after it is
    // ended, counted, and written to standard error and the module's log.
    void exitWaitsForQueuedJobsThenCountsWhatIsLeft()
    {
        const ExitSettings settings(0.5);
        const QString log = settings.log;

        // Jobs that print within the wait do.
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(2, QStringLiteral("antes")), false));
        QCOMPARE(ShutdownGenerators(), 0);
        QCOMPARE(printer->bytes(), QByteArray("^XA^FDantes^FS^XZ\r\n^XA^FDantes^FS^XZ\r\n"));
        QVERIFY(!QFile::exists(log));

        // Jobs held up by the printer past the wait: the running one ends before its first label,
        // the queued one never starts.
        printer->clear();
        PortLock().Acquire();
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(3, QStringLiteral("presa")), false));
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(2, QStringLiteral("fila")), false));
        std::thread printerBack([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            PortLock().Release();
        });
        StderrCapture err;
        const int notPrinted = ShutdownGenerators();
        printerBack.join();
        QCOMPARE(notPrinted, 5);
        QCOMPARE(printer->bytes(), QByteArray());
        const QString expected
            = QStringLiteral("Encerramento do módulo: 5 etiqueta(s) na fila não foram impressas.");
        QVERIFY2(err.text().contains(expected), qPrintable(err.text()));
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(written.readAll()).contains(expected));
        takeFinished();
    }

    // A job held up by the database past the wait (another session holds the layout row its
    // statement updates) has that statement cancelled: LibExit ends without waiting for the
    // other session, and the job ends with it.
    void exitCancelsAStatementHeldUpByTheDatabase()
    {
        const ExitSettings settings(0.2);
        PGconn* holder = testDb->connect();
        PQclear(PQexec(holder, "BEGIN"));
        PQclear(PQexec(holder, "SELECT 1 FROM velox_ven.layout_exp WHERE id_layout_exp = 921 FOR UPDATE"));
        QCOMPARE(PQtransactionStatus(holder), PQTRANS_INTRANS);
        // The other session lets go after a minute at the latest, so a wait without end shows
        // as a failure rather than a test that never ends.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::atomic<bool> released { false };
        std::thread watchdog([&] {
            std::unique_lock lk(m);
            cv.wait_for(lk, std::chrono::seconds(60), [&] { return done; });
            released.store(true);
            PQclear(PQexec(holder, "ROLLBACK"));
        });
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(1, QStringLiteral("bloqueada")), false));
        QTRY_COMPARE_WITH_TIMEOUT(testDb->scalar(QStringLiteral(
                                      "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                      "AND datname = current_database()")),
            QStringLiteral("1"), 30000);
        ShutdownGenerators();
        const bool endedFirst = !released.load();
        {
            std::lock_guard lk(m);
            done = true;
        }
        cv.notify_all();
        watchdog.join(); // the holder's connection stays with testDb, which closes it
        QVERIFY2(endedFirst, "LibExit waited for the other session to let go of its lock");
        QVERIFY(WaitForGenerators(0));
        takeFinished();
        takeMessages();
    }

    // A box-label run to a network printer asks it first. One that reports it cannot print is
    // sent nothing: one message names the printer and its condition, the run ends before its
    // first label and frees the port, and the same run prints once the printer is ready. A
    // printer that does not answer in time is sent the run.
    void boxRunAsksTheNetworkPrinterFirst_data()
    {
        using Status = LoopbackPrinter::Status;
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("condition"); // %1: the port; empty: the run prints
        QTest::newRow("ready") << Status::Ready << QString();
        QTest::newRow("paper out") << Status::PaperOut << "Impressora %1 sem papel";
        QTest::newRow("ribbon out") << Status::RibbonOut << "Impressora %1 sem ribbon";
        QTest::newRow("head open") << Status::HeadOpen << "Impressora %1 com a cabeça aberta";
        QTest::newRow("paused") << Status::Paused << "Impressora %1 em pausa";
        QTest::newRow("receive buffer full")
            << Status::BufferFull << "Impressora %1 com o buffer de recepção cheio";
        QTest::newRow("no answer") << Status::Silent << QString();
    }
    void boxRunAsksTheNetworkPrinterFirst()
    {
        QFETCH(LoopbackPrinter::Status, status);
        QFETCH(QString, condition);
        LoopbackPrinter zebra(LoopbackPrinter::Mode::ReceiveEach);
        zebra.setStatus(status);
        TEtiqueta job = boxJob(3, QStringLiteral("caixa"));
        job.portaImpressora = zebra.url();
        const QByteArray label("^XA^FDcaixa^FS^XZ\r\n");

        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        QTRY_COMPARE(zebra.statusQueries(), 1);
        auto runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        if (condition.isEmpty()) {
            QTRY_COMPARE(zebra.jobs().size(), 3); // each once the printer saw its connection end
            QCOMPARE(zebra.jobs(), QList<QByteArray>({ label, label, label }));
            QVERIFY(takeMessages().isEmpty());
            QVERIFY(runs[0].retorno && runs[0].impressa);
            return;
        }
        const auto shown = takeMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
            condition.arg(zebra.url()) + QStringLiteral("\n3 de 3 etiquetas não foram impressas."));
        QCOMPARE(shown[0].fontSize, 20);
        QVERIFY(shown[0].errorSound);
        QVERIFY(zebra.jobs().isEmpty());
        QCOMPARE(runs[0].iteracao, 0);
        QVERIFY(!runs[0].retorno && !runs[0].impressa);
        QVERIFY(!PortLock().IsHeld());

        zebra.setStatus(LoopbackPrinter::Status::Ready);
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        QTRY_COMPARE(zebra.jobs().size(), 3);
        QCOMPARE(zebra.jobs(), QList<QByteArray>({ label, label, label }));
        QVERIFY(takeMessages().isEmpty());
        runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].retorno && runs[0].impressa);
    }

    // Termination requested during a label lets it finish and starts no further label.
    void terminationTakesEffectBetweenLabels()
    {
        FakeList summary;
        TGeraEtiquetaTesteira* generator = nullptr;
        summary.onOpen = [&] {
            if (summary.opens == 2)
                generator->Terminate(); // the generator waits in this step: it is alive
        };
        TEtiqueta job = boxJob(5, QStringLiteral("parcial"));
        job.Q_Resumo = &summary;
        generator = TGeraEtiquetaTesteira::CriarEtq(job, false);
        QVERIFY(generator);
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(1, QStringLiteral("depois")), false));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer->bytes(),
            QByteArray("^XA^FDparcial^FS^XZ\r\n^XA^FDparcial^FS^XZ\r\n"
                       "^XA^FDdepois^FS^XZ\r\n"));
        const auto runs = takeFinished();
        QCOMPARE(runs.size(), 2);
        QVERIFY(runs[0].terminado);
        QCOMPARE(runs[0].iteracao, 2);
        QCOMPARE(summary.opens, 2);
    }

    // After every label, also a failed one, the caller's lists are refreshed on the UI thread;
    // the production balance goes back to its product; a pallet list that cannot reopen says so.
    void callerListsAreRefreshedOnTheUiThreadAfterEveryLabel()
    {
        sql(QStringLiteral("DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 924"));
        layout(924, QStringLiteral("SELECT 1 AS v"), QStringLiteral("  "));
        FakeList trace, summary, pallet, balance;
        pallet.failOpen = true;
        balance.product = QStringLiteral("P9");
        QProgressBar gauge;
        TEtiqueta job = boxJob(3, QStringLiteral("x"));
        job.idLayoutImpressao = 924; // empty template: every label fails
        job.Q_Rastreabilidade = &trace;
        job.Q_Resumo = &summary;
        job.Q_BuscaPallet = &pallet;
        job.Q_SaldoProducao = &balance;
        job.BarraProgressao = &gauge;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        for (FakeList* list : { &trace, &summary, &pallet, &balance }) {
            QCOMPARE(list->closes, 3);
            QCOMPARE(list->opens, 3);
            QVERIFY(!list->offUiThread);
        }
        QCOMPARE(balance.located, (QStringList { "P9", "P9", "P9" }));
        QCOMPARE(gauge.value(), 3);
        const auto shown = takeMessages();
        QCOMPARE(shown.size(), 6);
        for (int i = 0; i < 6; i += 2) {
            QVERIFY2(shown[i].text.startsWith(QStringLiteral("O campo Código ZPL 203 dpi")),
                qPrintable(shown[i].text));
            QCOMPARE(shown[i + 1].text, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
            QCOMPARE(shown[i + 1].fontSize, 20);
            QVERIFY(shown[i + 1].errorSound && shown[i + 1].onUiThread);
        }
        const auto runs = takeFinished();
        QVERIFY(runs[0].terminado && !runs[0].retorno);
        QCOMPARE(printer->bytes(), QByteArray());
    }

    // A good label shows the weighing confirmation panel for 800 ms; a failed one does not.
    void weighingConfirmationAfterAGoodLabel()
    {
        QWidget panel;
        VisibilityLog log;
        panel.installEventFilter(&log);
        TEtiqueta job;
        job.imprimeTesteira = false; // numbered and recorded only: a good label
        job.numeroCaixa = QStringLiteral("ISENTO");
        job.pnlConfirmaPesagem = &panel;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(log.events.size(), 2);
        QCOMPARE(log.events[0].first, QEvent::Show);
        QCOMPARE(log.events[1].first, QEvent::Hide);
        QVERIFY(log.events[1].second - log.events[0].second >= 790);
        QVERIFY(!panel.isVisible());

        log.events.clear();
        sql(QStringLiteral("DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 924"));
        layout(924, QStringLiteral("SELECT 1 AS v"), QStringLiteral("  "));
        TEtiqueta failing = boxJob(1, QStringLiteral("x"));
        failing.idLayoutImpressao = 924; // empty template
        failing.pnlConfirmaPesagem = &panel;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(failing, false));
        QVERIFY(WaitForGenerators(30000));
        QVERIFY(log.events.isEmpty());
    }

    // Every good label of a job with a confirmation panel holds its run for the pause; a failed
    // label, or a job without a panel, goes on at once.
    void confirmationPauseAfterGoodLabels_data()
    {
        QTest::addColumn<bool>("withPanel");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::newRow("good labels, panel") << true << false << QList<qint64> { 800, 800 };
        QTest::newRow("good labels, no panel") << false << false << QList<qint64>();
        QTest::newRow("failed labels, panel") << true << true << QList<qint64>();
    }
    void confirmationPauseAfterGoodLabels()
    {
        QFETCH(bool, withPanel);
        QFETCH(bool, failing);
        std::mutex pm;
        QList<qint64> pauses;
        TGeraEtiquetaTesteira::setConfirmationPause([&](std::chrono::milliseconds pause) {
            std::lock_guard lk(pm);
            pauses << pause.count();
        });
        const auto restore = qScopeGuard([] { TGeraEtiquetaTesteira::setConfirmationPause(nullptr); });
        sql(QStringLiteral("DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 924"));
        layout(924, QStringLiteral("SELECT 1 AS v"), QStringLiteral("  "));
        QWidget panel;
        TEtiqueta job = boxJob(2, QStringLiteral("pausa"));
        if (withPanel)
            job.pnlConfirmaPesagem = &panel;
        if (failing)
            job.idLayoutImpressao = 924; // empty template: every label fails
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        const auto runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].retorno, !failing);
        takeMessages();
        std::lock_guard lk(pm);
        QTEST(pauses, "pauses");
    }

    // The database alias of a run: the job's, trimmed, or "data_base". An alias that does not
    // exist ends the run with its error shown.
    void databaseAliasOfTheRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("alias");
        QTest::newRow("empty") << ""
                               << "data_base";
        QTest::newRow("blanks") << "   "
                                << "data_base";
        QTest::newRow("given, trimmed") << " Data_Base "
                                        << "Data_Base";
    }
    void databaseAliasOfTheRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, alias);
        TEtiqueta job = boxJob(1, QStringLiteral("alias"));
        job.dataBaseName = name;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(takeFinished().at(0).alias, alias);
        QCOMPARE(printer->bytes(), QByteArray("^XA^FDalias^FS^XZ\r\n"));
    }
    void unknownAliasEndsTheRunWithItsError()
    {
        TEtiqueta job = boxJob(2, QStringLiteral("nada"));
        job.dataBaseName = QStringLiteral("Outra_Base");
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(30000));
        const auto shown = takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QLatin1String("Outra_Base")), qPrintable(shown[0].text));
        QCOMPARE(takeFinished().at(0).iteracao, 1);
        QCOMPARE(printer->bytes(), QByteArray());
    }

    // LibExit's clean-up, once its wait is over, ends a running job after its current label,
    // drops the queued ones and joins the generator threads.
    void libraryExitEndsTheRuns()
    {
        const ExitSettings settings(0);
        FakeList summary;
        TEtiqueta job;
        job.numeroCaixa = QStringLiteral("ISENTO");
        job.qtdEtiquetas = 100000;
        job.Q_Resumo = &summary;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(1, QStringLiteral("nunca")), false));
        QTRY_VERIFY(summary.opens >= 3);
        shell::runExitHooks();
        QCOMPARE(generator_pool::threadCount(), 0);
        QVERIFY(!PortLock().IsHeld());
        const auto runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].terminado);
        QVERIFY(runs[0].iteracao >= 3 && runs[0].iteracao < 100000);
        QCOMPARE(printer->bytes(), QByteArray());
        // The module can start generators again afterwards.
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxJob(1, QStringLiteral("de novo")), false));
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer->bytes(), QByteArray("^XA^FDde novo^FS^XZ\r\n"));
    }

    // A print-queue job takes no port lock: it runs while port jobs wait for their turn.
    void printQueueJobDoesNotWaitForThePort()
    {
        PortLock().Acquire();
        TEtiqueta portJob;
        portJob.numeroCaixa = QStringLiteral("ISENTO");
        portJob.rastreabilidade = QStringLiteral("porta");
        TEtiqueta queueJob = portJob;
        queueJob.usaSpoolImpressora = true;
        queueJob.rastreabilidade = QStringLiteral("fila");
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(portJob, false));
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(queueJob, false));
        QVERIFY(!WaitForGenerators(500));
        auto runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].rastreabilidade, QStringLiteral("fila"));
        PortLock().Release();
        QVERIFY(WaitForGenerators(30000));
        runs = takeFinished();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].rastreabilidade, QStringLiteral("porta"));
    }
};

QTEST_MAIN(GeneratorTest)
#include "generator_test.moc"
