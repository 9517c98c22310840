// Times production box jobs on the demo plant: one job of N labels for line 1's item of product
// 1001, each label numbered, validated (tare, weight, window, language, dates, yield control),
// recorded as a lot, put in a shelf slot and printed with the demo box layout to a file port
// under the port lock. Prints box labels per second and the process's peak memory per job.
//
//   build/bench/boxlabel_bench [N ...]      (default 1 100 1000)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template and dropped afterwards).
#include "BenchSupport.h"
#include "generator/DemoBoxJob.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <mutex>

int main(int argc, char** argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const QList<int> counts = bench::labelCounts(argc, argv);
    try {
        TestDb testDb;
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        // Room on the product's shelves for every box of the runs.
        int boxes = 0;
        for (const int n : counts)
            boxes += n;
        testDb.exec(QStringLiteral(
            "INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira, corredor, "
            "sequencial_produto) SELECT 9000 + n, 100 + n, 5, 101 FROM generate_series(1, %1) n;"
            "INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) "
            "SELECT (9000 + s) * 100 + o, 9000 + s, o FROM generate_series(1, %1) s "
            "CROSS JOIN generate_series(1, 50) o;")
                        .arg(boxes / 50 + 1));
        std::mutex m;
        int failures = 0;
        bool allGood = true;
        TGeraEtiquetaTesteira::setMessagePresenter([&](const QString& text, int, bool) {
            std::lock_guard lk(m);
            ++failures;
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        });
        TGeraEtiquetaTesteira::setFinishedObserver([&](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m);
            allGood = allGood && g.etiqueta.retornoValidacaoTesteira;
        });
        QTemporaryDir dir;
        const QString port = dir.filePath(QStringLiteral("caixas.zpl"));
        std::printf("item 50011 (product 1001, line 1), layout 10 (box label), port %s\n", qPrintable(port));
        for (const int n : counts) {
            const TEtiqueta job = DemoBoxJob(testDb, n, port);
            QElapsedTimer timer;
            timer.start();
            TGeraEtiquetaTesteira::CriarEtq(job, false);
            WaitForGenerators();
            const qint64 ms = std::max<qint64>(1, timer.elapsed());
            std::printf("%5d box labels: %6lld ms, %8.1f labels/s, peak %ld KiB\n", n, ms, n * 1000.0 / ms,
                bench::peakKiB());
        }
        ShutdownGenerators();
        const QString placed
            = testDb.scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.item_prateleira s "
                                           "JOIN velox_pcp.lote_entrada l USING (id_lote_entrada) "
                                           "WHERE l.id_item_tabela_pcp = 50011 AND l.peso = 15.2"));
        std::printf("%d boxes made, %s placed on the shelves\n", boxes, qPrintable(placed));
        return failures == 0 && allGood && placed.toInt() == boxes ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
