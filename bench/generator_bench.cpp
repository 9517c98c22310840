// Times label generator runs: N internal-label jobs, one per individually identified label (its
// own bar code), printing the demo's export layout (joins, a Unicode column) to a file port under
// the port lock, as a print run of N labels hands them over. Prints labels per second and the
// process's peak memory after each run.
//
//   build/bench/generator_bench [N ...]      (default 1 100 1000)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template and dropped afterwards).
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const QList<int> counts = bench::labelCounts(argc, argv);
    try {
        TestDb testDb;
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        const QString item
            = testDb.scalar(QStringLiteral("SELECT min(id_item_tabela_pcp) FROM velox_pcp.item_tabela_pcp "
                                           "WHERE 3 IN (id_layout_etq_interna, id_layout_etq_interna_sec)"));
        const QString product = testDb.scalar(
            QStringLiteral("SELECT p.codigo_produto FROM velox_pcp.item_tabela_pcp i JOIN velox_ven.produto p"
                           " ON p.sequencial_produto = i.sequencial_produto WHERE i.id_item_tabela_pcp = %1")
                .arg(item));
        int failures = 0;
        TGeraEtiquetaTesteira::setMessagePresenter([&](const QString& text, int, bool) {
            ++failures;
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        });
        QTemporaryDir dir;
        const QString port = dir.filePath(QStringLiteral("etiquetas.zpl"));
        std::printf(
            "item %s, layout 3 (export, Unicode column), port %s\n", qPrintable(item), qPrintable(port));
        int sequence = 0;
        for (const int n : counts) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < n; ++i) {
                TEtiqueta job;
                job.imprimeTesteira = true;
                job.qtdEtiquetas = 1;
                job.portaImpressora = port;
                job.idLayoutImpressao = 3;
                job.codigoEmpresa = 1;
                job.numeroCaixa = QStringLiteral("ISENTO");
                job.codigoProduto = product;
                job.idItemTabelaPcp = item.toLongLong();
                job.atualizarQuantidadeEtiquetasInternasImpressas = true;
                job.codigoBarrasEtiquetaInterna = QStringLiteral("%1%2%3")
                                                      .arg(item, 10, QLatin1Char('0'))
                                                      .arg(product, 8, QLatin1Char('0'))
                                                      .arg(++sequence % 10000, 4, 10, QLatin1Char('0'));
                TGeraEtiquetaTesteira::CriarEtq(job, true);
            }
            const qint64 queued = timer.elapsed();
            WaitForGenerators();
            const qint64 ms = std::max<qint64>(1, timer.elapsed());
            std::printf(
                "%5d labels: %6lld ms (all queued after %lld ms), %8.1f labels/s, %d threads, peak %ld KiB,"
                " last label %lld bytes\n",
                n, ms, queued, n * 1000.0 / ms, generator_pool::threadCount(), bench::peakKiB(),
                QFileInfo(port).size());
        }
        ShutdownGenerators();
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
