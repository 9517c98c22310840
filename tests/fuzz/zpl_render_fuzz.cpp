// The ZPL renderer of label previews over any label text (templates are data of the database and
// values come from its rows). The first byte picks the resolution, the rest is the label. It must
// end promptly, never draw a picture larger than the printer's maximum, refuse exactly when it
// draws none, and list each skipped command once.
#include "FuzzSupport.h"
#include "output/ZplRenderer.h"

#include <QGuiApplication>
#include <QSet>

// fontconfig, under Qt's font matching, keeps the patterns of each new font request it answers in
// caches of its own for the life of the process; nothing of the renderer is suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "zpl_render_fuzz";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    if (size < 1)
        return 0;
    zpl::RenderOptions options;
    options.dpi = data[0] % 2 ? 300 : 203;
    options.maxLengthInches = 6; // a short printer: the checks are the same, the runs faster
    zpl::ZplImageStore store;
    store.load("~DGR:LOGO.GRF,8,2,FFFF8001:JFF");
    options.images = &store;
    const QByteArray zpl
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const zpl::RenderResult r = zpl::Render(zpl, options);

    FUZZ_CHECK(r.image.isNull() == !r.refused.isEmpty());
    if (!r.image.isNull()) {
        FUZZ_CHECK(r.image.width() <= int(4.1 * options.dpi));
        FUZZ_CHECK(r.image.height() <= 6 * options.dpi);
        FUZZ_CHECK(r.image.size() == r.sizeDots);
    }
    FUZZ_CHECK(QSet<QString>(r.skipped.begin(), r.skipped.end()).size() == r.skipped.size());
    FUZZ_CHECK(r.quantity >= 1);
    return 0;
}
