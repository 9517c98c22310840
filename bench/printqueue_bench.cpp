// Times runs of classic labels through the print queue, on a private CUPS scheduler whose queue
// writes to a file (tests/support/PrivateCups.h): the time from the first label handed over
// until the queue has completed every job of the run.
//
//   per-label jobs: each label file sent as a job of its own (SendFileToSpooler per label, as
//                   runs sent them before);
//   one job:        the run's label files as one job of one document (SpoolBatch, as runs
//                   send them now);
//   box run:        a whole box run of the generator through the queue (numbered labels, the
//                   classic layout read and formatted per label), when ETIQUETA_TEST_ADMIN and
//                   ETIQUETA_TEST_TEMPLATE name the test database server as test.sh sets them.
//
//   build/bench/printqueue_bench [N ...]      (default 100)
//
// Needs cupsd and lpadmin (cups-daemon, cups-client).
#include "BenchSupport.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "output/PrinterTransport.h"
#include "platform/db/Database.h"
#include "support/PrivateCups.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <mutex>

namespace {

const char* const fixture = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, sif) VALUES (71, 'Numeradora', '71');
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica)
  VALUES (7001, 71, 'Linha numerada', '45');
DELETE FROM velox_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 71;
INSERT INTO velox_pcp.parametro_numero_etiqueta VALUES (71, '00000000', 1);
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
  (940, 'Caixa', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa');
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
  (9401, 940, 1, 'Caixa', 'S', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
  (94011, 9401, 1, 'L', NULL, 3, 'CX:', 0), (94012, 9401, 2, 'V', NULL, 14, 'CAIXA', 0);
)SQL";

// The labels of a run as the generator writes them, one file each.
QStringList labelFiles(const QTemporaryDir& dir, int n)
{
    QStringList files;
    for (int i = 0; i < n; ++i) {
        const QString name
            = dir.filePath(QStringLiteral("etiqueta_%1").arg(123 + i, 8, 10, QLatin1Char('0')));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write a label file");
        f.write("^XA^FO50,50^A0N,40,40^FDCX:" + QByteArray::number(123 + i).rightJustified(8, '0')
            + "^FS^XZ\r\n");
        files << name;
    }
    return files;
}

struct Figures {
    qint64 ms = 0;
    int jobs = 0;
    bool ok = false;
};

// Runs send, then waits until the queue is idle; the jobs it completed and the time taken.
template <class Send> Figures timed(const PrivateCups& cups, Send send)
{
    const int before = cups.completedJobs();
    QElapsedTimer timer;
    timer.start();
    const bool sent = send();
    const bool idle = cups.waitUntilIdle(600000);
    Figures f;
    f.ms = std::max<qint64>(1, timer.elapsed());
    f.jobs = cups.completedJobs() - before;
    f.ok = sent && idle;
    return f;
}

void print(const char* what, int n, const Figures& f)
{
    std::printf("%-15s %5d labels: %7lld ms, %8.1f labels/s, %4d queue jobs%s\n", what, n, f.ms,
        n * 1000.0 / f.ms, f.jobs, f.ok ? "" : "  (FAILED)");
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = { 100 };
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    try {
        PrivateCups cups;
        if (!cups.started()) {
            std::fprintf(stderr, "bench failed: %s\n", qPrintable(cups.error()));
            return 1;
        }
        bool allGood = true;
        for (const int n : counts) {
            QTemporaryDir dir;
            const QStringList files = labelFiles(dir, n);
            const Figures perLabel = timed(cups, [&] {
                bool ok = true;
                for (const QString& file : files)
                    ok = SendFileToSpooler(file, QString(), {}) == 0 && ok;
                return ok;
            });
            print("per-label jobs", n, perLabel);
            const Figures oneJob = timed(cups, [&] {
                SpoolBatch batch;
                bool ok = true;
                for (const QString& file : files)
                    ok = batch.send(file, {}) == 0 && ok;
                return batch.finish({}) == 0 && ok;
            });
            print("one job", n, oneJob);
            allGood = allGood && perLabel.ok && oneJob.ok && perLabel.jobs == n && oneJob.jobs == 1;
        }

        if (qEnvironmentVariableIsEmpty("ETIQUETA_TEST_ADMIN"))
            return allGood ? 0 : 1;
        TestDb testDb;
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        testDb.exec(QString::fromUtf8(fixture));
        std::mutex m;
        int messages = 0;
        TGeraEtiquetaTesteira::setMessagePresenter([&](const QString& text, int, bool) {
            std::lock_guard lk(m);
            ++messages;
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        });
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        for (const int n : counts) {
            TEtiqueta job;
            job.imprimeTesteira = true;
            job.usaSpoolImpressora = true;
            job.qtdEtiquetas = n;
            job.idLinhaProducao = 7001;
            job.idLayoutImpressao = 940;
            const Figures run = timed(cups, [&] {
                return TGeraEtiquetaTesteira::CriarEtq(job, false) != nullptr && WaitForGenerators();
            });
            print("box run", n, run);
            allGood = allGood && run.ok && run.jobs == 1;
        }
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        return allGood && messages == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
