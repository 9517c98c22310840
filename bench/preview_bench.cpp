// Times the label preview of the print-run window on the demo's richest layout (3, the export
// label: two stored images, Unicode text, eight text fields and a bar code) for its item 50021:
// the whole preview (layout, statement, filling, images, picture) and the picture alone, at 203
// and 300 dpi. The goal is under 30 ms for the whole preview, so that it follows typing.
//
//   build/bench/preview_bench [ROUNDS]      (default 50)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template, which holds the demo data, and dropped afterwards).
#include "BenchSupport.h"
#include "labels/LabelPreview.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "support/TestDb.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

int main(int argc, char** argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    try {
        TestDb testDb;
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        database.execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(1)"));
        std::printf(
            "%-8s %-16s %10s %10s %10s %10s\n", "dpi", "what", "mean ms", "min ms", "median ms", "max ms");
        for (const QString& resolution : { QStringLiteral("1"), QStringLiteral("2") }) {
            testDb.exec(QStringLiteral("DELETE FROM velox_pcp.parametro_balanca WHERE estacao = '%1'")
                            .arg(GetTerminalName()));
            testDb.exec(QStringLiteral(
                "INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
                "estacao, resolucao_impressora_zebra) VALUES (99901, 1, '%1', '%2')")
                            .arg(GetTerminalName(), resolution));
            const auto run = preview::ReadItemRun(50021, 3);
            if (!run) {
                std::fprintf(stderr, "preview_bench: demo item 50021 not found\n");
                return 1;
            }
            preview::LabelPreview p = preview::BuildLabelPreview(*run, 1, {}); // warm-up
            if (!p.error.isEmpty() || p.picture.image.isNull()) {
                std::fprintf(stderr, "preview_bench: %s\n", qPrintable(p.error + p.picture.refused));
                return 1;
            }
            zpl::ZplImageStore images;
            preview::LoadLayoutImages(3, images);
            zpl::RenderOptions options;
            options.dpi = p.picture.dpi;
            options.images = &images;
            const QByteArray label = p.label.toUtf8();
            const auto time = [&](const char* what, const auto& body) {
                std::vector<double> ms;
                for (int i = 0; i < rounds; ++i) {
                    QElapsedTimer t;
                    t.start();
                    body(i);
                    ms.push_back(t.nsecsElapsed() / 1e6);
                }
                std::sort(ms.begin(), ms.end());
                double total = 0;
                for (const double m : ms)
                    total += m;
                std::printf("%-8d %-16s %10.2f %10.2f %10.2f %10.2f\n", p.picture.dpi, what, total / rounds,
                    ms.front(), ms[ms.size() / 2], ms.back());
            };
            time("whole preview", [&](int i) {
                p = preview::BuildLabelPreview(*run, 1 + i % 5, {});
                if (!p.error.isEmpty() || p.picture.image.isNull())
                    throw std::runtime_error(qPrintable(p.error));
            });
            time("picture only", [&](int) { zpl::Render(label, options); });
        }
        std::printf("peak memory: %ld MiB\n", bench::peakKiB() / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preview_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
