// A production box job end to end on the demo plant: line 1's item of product 1001, three
// labels validated, recorded with their lots, shelf slots and slaughter-lot links, printed to a
// raw TCP printer; the printed labels are rendered (zpl-renderer-js) and their bar codes read
// back (zbarimg): each must be its box's number. ./test.sh installs both tools.
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kRenderDir = QStringLiteral(ETIQUETA_SOURCE_DIR "/tests/zpl_render");

// A network label printer on 127.0.0.1 that takes one connection after another, as a printer
// does for each label sent, and keeps what each one brought.
class NetworkPrinter {
public:
    NetworkPrinter()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~NetworkPrinter()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }
    QList<QByteArray> jobs()
    {
        std::lock_guard lk(m_);
        return jobs_;
    }

private:
    void serve()
    {
        while (!stop_) {
            pollfd p { listener_, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                continue;
            QByteArray data;
            char buf[65536];
            for (;;) {
                pollfd q { c, POLLIN, 0 };
                if (::poll(&q, 1, 10000) <= 0)
                    break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                data.append(buf, n);
            }
            ::close(c);
            std::lock_guard lk(m_);
            jobs_.append(data);
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    std::mutex m_;
    QList<QByteArray> jobs_;
};

struct Tool {
    int exitCode = -1;
    QString out, err;
};

Tool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Tool t;
    if (!p.waitForStarted(10000)) {
        t.err = program + QStringLiteral(": ") + p.errorString();
        return t;
    }
    p.waitForFinished(120000);
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    t.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    t.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return t;
}

} // namespace

class BoxJobTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    std::mutex m;
    QStringList messages;
    QList<bool> outcomes;

    QString scalar(const QString& sql) { return testDb->scalar(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty(),
            "node not found: run ./test.sh, which installs it");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
            "zbarimg not found: run ./test.sh, which installs zbar-tools");
        QVERIFY2(QFile::exists(kRenderDir + QStringLiteral("/node_modules/zpl-renderer-js/package.json")),
            "zpl-renderer-js not installed: run ./test.sh (scripts/render_tools.sh)");
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int, bool) {
            std::lock_guard lk(m);
            messages << text;
        });
        TGeraEtiquetaTesteira::setFinishedObserver([this](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m);
            outcomes << g.etiqueta.retornoValidacaoTesteira;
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

    void threeBoxesOfTheDemoLine()
    {
        NetworkPrinter printer;
        const QString lotsBefore = scalar(QStringLiteral("SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada"));

        // As the deboning line's scale hands a box over.
        TEtiqueta job;
        job.qtdEtiquetas = 3;
        job.validaTesteira = true;
        job.origemProcessoLinha = QStringLiteral("D");
        job.validaTara = job.validaPeso = job.validaIdiomaProduto = job.validarDataValidade = true;
        job.validaPesoMinimoMaximo = true;
        job.pesoMinimo = 10;
        job.pesoMaximo = 30;
        job.utilizaRendimento = true;
        job.geraLoteEntrada = true;
        job.atualizaPrateleira = true;
        job.tipoPrateleira = QStringLiteral("P");
        job.atualizaLoteAbate = 1;
        job.listaLoteAbate = TListaLoteAbate { { QStringLiteral("lote 1"), { 1, 6 } }, { QStringLiteral("lote 2"), { 2, 4 } } };
        job.imprimeTesteira = true;
        job.idLayoutImpressao = 10;
        job.portaImpressora = printer.url();
        job.idLinhaProducao = 1;
        job.codigoEmpresa = 1;
        job.idTabelaPcp = 5001;
        job.idItemTabelaPcp = 50011;
        job.numeroLote = scalar(QStringLiteral("SELECT numero_lote FROM velox_pcp.parametro_lote WHERE id_parametro_lote = 1")).toDouble();
        job.idParametroLote = 1;
        job.codigoProduto = QStringLiteral("1001");
        job.sequencialProduto = 101;
        job.unidadeMedidaProduto = QStringLiteral("KG");
        job.qtdPC = 10;
        job.pesoLiquido = 15.2;
        job.pesoBruto = 16.1;
        job.tara = 0.9;
        job.idIdioma = 1;
        job.dataProducao = QDateTime::currentDateTime();
        job.dataImpressa = job.dataProducao;
        job.dataValidade = job.dataProducao.addDays(90);
        job.idRastreioOrigem = 1;
        job.nomeTerminal = QStringLiteral("BALANCA-01");
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(60000));
        {
            std::lock_guard lk(m);
            QCOMPARE(messages, QStringList());
            QCOMPARE(outcomes, QList<bool> { true });
        }

        // Three lots of the item, each with its own drawn box number (line 1: code 45).
        const QStringList boxes = scalar(QStringLiteral("SELECT string_agg(numero_caixa, ',' ORDER BY id_lote_entrada) "
                                                        "FROM velox_pcp.lote_entrada WHERE id_lote_entrada > %1 "
                                                        "AND id_item_tabela_pcp = 50011 AND peso = 15.2")
                                          .arg(lotsBefore))
                                      .split(QLatin1Char(','));
        QCOMPARE(boxes.size(), 3);
        for (const QString& b : boxes)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}045$")).match(b).hasMatch(), qPrintable(b));
        QCOMPARE(QSet<QString>(boxes.begin(), boxes.end()).size(), 3);
        // Three slots on the product's shelves, the slaughter lots on the first lot only.
        QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT s.id_item_prateleira) FROM velox_pcp.item_prateleira s "
                                       "JOIN velox_pcp.prateleira p USING (id_prateleira) "
                                       "WHERE s.id_lote_entrada > %1 AND p.sequencial_produto = 101")
                            .arg(lotsBefore)),
            QStringLiteral("3"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(l.numero_caixa || ':' || a.id_lote_abate || '=' || a.quantidade_peca, ',' "
                                       "ORDER BY a.id_lote_abate) FROM velox_pcp.lote_entrada_lote_abate a "
                                       "JOIN velox_pcp.lote_entrada l USING (id_lote_entrada) WHERE l.id_lote_entrada > %1")
                            .arg(lotsBefore)),
            QStringLiteral("%1:1=6,%1:2=4").arg(boxes[0]));

        // What the printer received, label by label, rendered and scanned.
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 3);
        QTemporaryDir dir;
        const QString labelsFile = dir.filePath(QStringLiteral("impressora.zpl"));
        {
            QFile out(labelsFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            for (const QByteArray& j : jobs)
                out.write(j);
        }
        const Tool render = runTool(QStringLiteral("node"),
            { kRenderDir + QStringLiteral("/render.mjs"), labelsFile, dir.filePath(QStringLiteral("png")),
                QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("8") });
        QVERIFY2(render.exitCode == 0, qPrintable(render.err));
        QCOMPARE(render.out, QStringLiteral("3"));
        QStringList scanned;
        for (int i = 1; i <= 3; ++i) {
            const Tool scan = runTool(QStringLiteral("zbarimg"),
                { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                    QStringLiteral("-Scode128.enable"), dir.filePath(QStringLiteral("png/label-%1.png").arg(i)) });
            QVERIFY2(scan.exitCode == 0, qPrintable(QStringLiteral("label %1: no bar code read (%2)").arg(i).arg(scan.err)));
            scanned << scan.out;
        }
        QCOMPARE(scanned, boxes);
    }
};

QTEST_MAIN(BoxJobTest)
#include "box_job_test.moc"
