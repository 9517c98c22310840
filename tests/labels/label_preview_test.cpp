// Previews of every demo layout (new-kind and classic) at 203 and 300 dpi, read back: each bar
// code scans as the data the filler put in its field, and each text field stands where the
// JavaScript renderer of the end-to-end tests (tests/zpl_render) puts the same label's text,
// within a few dots. Also: a preview follows the quantity and the typed parameters, shows the
// next bar code of individually identified items, and records nothing.
#include "labels/LabelPreview.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "support/LabelScan.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Dark dots of region outside the excluded boxes: their bounding box, empty when none.
QRect inkBox(const QImage& image, QRect region, const QList<QRect>& excluded)
{
    // The region is clipped to the image first, so every pixel() read stays inside it. The
    // sentinels INT_MAX and -1 mean nothing has been found yet, and x1 < 0 at the end is the empty
    // case.
    region = region.intersected(image.rect());
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    const auto outside = [&](int x, int y) {
        for (const QRect& r : excluded)
            if (r.contains(x, y))
                return false;
        return true;
    };
    // A dot counts as ink when its gray level is under 128 on the 0–255 scale and it lies in none
    // of the excluded rectangles. For example, ink only at (3,4) and (6,2) gives the box from
    // (3,2) to (6,4). Because QRect corners are inclusive, that box is 4 wide and 3 high.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128 && outside(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Waits at most 120000 ms for the tool. Any exit that is not normal is reported as exit code -1.
QString runTool(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // If the tool failed and wrote to stderr, that text is returned in place of stdout, so the
    // caller can print it through QVERIFY2. A failing tool that wrote nothing to stderr still
    // returns its stdout.
    if (*exitCode != 0 && !err.isEmpty())
        return err;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Bar code data as the filled label gives it to each bar code field.
QStringList barCodeData(const QString& label)
{
    QStringList out;
    // Matches ^BC, ^BE, ^B2 or ^B3 with parameters up to the next caret, immediately followed by
    // ^FD data ^FS. Group 1 is that data: "^BCN,80^FD123^FS" yields "123". A bar code whose ^FD
    // does not follow its own command directly is not collected.
    static const QRegularExpression field(QStringLiteral("\\^B[CE23][^\\^]*\\^FD([^\\^]*)\\^FS"));
    for (auto it = field.globalMatch(label); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace

// One TestDb, one Database and one output folder are shared by all test functions. Changes made by
// one function, such as those to layout 6, remain visible to every function that runs after it.
class LabelPreviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    QTemporaryDir work;

    // Deletes before inserting so that repeated calls, one per data row, never clash on id 99901.
    // Code "1" is paired with 203 dpi and "2" with 300 dpi in the data table.
    void setResolution(const QString& code)
    {
        testDb->exec(QStringLiteral("DELETE FROM velox_pcp.parametro_balanca WHERE estacao = '%1'")
                         .arg(GetTerminalName()));
        testDb->exec(
            QStringLiteral("INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
                           "estacao, resolucao_impressora_zebra) VALUES (99901, 1, '%1', '%2')")
                .arg(GetTerminalName(), code));
    }
    // When ReadItemRun finds no run for the item and layout, a default-constructed LabelPreview
    // comes back instead of a built one.
    preview::LabelPreview previewOf(
        double item, double layout, int quantity = 1, const QList<TParametroAdicional>& params = {})
    {
        const std::optional<printrun::InternalLabelPrintRun> run = preview::ReadItemRun(item, layout);
        if (!run)
            return {};
        return preview::BuildLabelPreview(*run, quantity, params);
    }
    // The table name is pasted into the SQL unquoted, so only fixed names from this file are
    // passed in.
    int count(const QString& table)
    {
        return testDb->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }

private Q_SLOTS:
    // Fails at once with the list of missing scanning tools, before any database is created. The
    // session is then set to company 1.
    void initTestCase()
    {
        const QString missing = labelscan::missingTools();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        database->execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(1)"));
    }
    // The Database adopted a connection made by testDb, so it is dropped first.
    void cleanupTestCase()
    {
        database.reset();
        testDb.reset();
    }

    // Each demo layout gives two rows, one per resolution code. The classic flag is what the
    // preview must report for that layout. Layouts 1 and 10 share item 50011.
    void demoLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("classic");
        const struct {
            int layout, item;
            const char* name;
            bool classic;
        } demo[] = {
            { 1, 50011, "standard", false },
            { 2, 50013, "with LOTE and images", false },
            { 3, 50021, "export", false },
            { 4, 50014, "classic", true },
            { 5, 50015, "classic Unicode", true },
            { 6, 50061, "simple", false },
            { 10, 50011, "box label", false },
        };
        for (const auto& d : demo) {
            QTest::addRow("%d %s 203 dpi", d.layout, d.name) << d.layout << d.item << "1" << 203 << d.classic;
            QTest::addRow("%d %s 300 dpi", d.layout, d.name) << d.layout << d.item << "2" << 300 << d.classic;
        }
    }
    void demoLayouts()
    {
        QFETCH(int, layout);
        QFETCH(int, item);
        QFETCH(QString, resolution);
        QFETCH(int, dpi);
        QFETCH(bool, classic);
        setResolution(resolution);
        // The counts and the layout's date of use are read before the preview; coalesce turns a
        // null date into empty text. Comparing them afterwards proves the preview wrote nothing.
        const int labelsBefore = count(QStringLiteral("velox_pcp.etiqueta_interna"));
        const int runsBefore = count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"));
        const QString usedBefore = testDb->scalar(QStringLiteral(
            "SELECT coalesce(data_utilizacao::text, '') FROM velox_ven.layout_exp WHERE id_layout_exp = %1")
                                                      .arg(layout));

        // Quantity 2 and LOTE "L-77" give the layouts that print a lot a value to fill.
        const preview::LabelPreview p
            = previewOf(item, layout, 2, { { QStringLiteral("LOTE"), QStringLiteral("L-77") } });
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QVERIFY2(p.picture.refused.isEmpty(), qPrintable(p.picture.refused));
        QCOMPARE(p.classic, classic);
        QVERIFY(!p.picture.image.isNull());
        QCOMPARE(p.picture.dpi, dpi);
        QVERIFY2(p.picture.skipped.isEmpty(), qPrintable(p.picture.skipped.join(QLatin1Char(','))));
        if (classic)
            QVERIFY(!p.lines.isEmpty());
        for (const zpl::RenderedField& f : p.picture.fields)
            QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));

        // Nothing recorded, the layout's date of use untouched.
        QCOMPARE(count(QStringLiteral("velox_pcp.etiqueta_interna")), labelsBefore);
        QCOMPARE(count(QStringLiteral("velox_pcp.impressao_etiqueta_interna")), runsBefore);
        QCOMPARE(testDb->scalar(
                     QStringLiteral("SELECT coalesce(data_utilizacao::text, '') FROM velox_ven.layout_exp "
                                    "WHERE id_layout_exp = %1")
                         .arg(layout)),
            usedBefore);

        // Bar codes scan as the filler's data.
        const QString folder = work.filePath(QStringLiteral("%1-%2").arg(layout).arg(dpi));
        // Each row writes into its own "<layout>-<dpi>" folder inside the temporary directory, so
        // the PNG and ZPL files of different rows never overwrite one another.
        QDir().mkpath(folder);
        const QString ours = folder + QStringLiteral("/preview.png");
        QVERIFY(p.picture.image.save(ours));
        const QStringList expected = barCodeData(p.label);
        int rc = 0;
        // zbarimg starts with every symbology disabled and then enables five. --raw prints only
        // the decoded data, one symbol per line, and empty lines are dropped.
        QStringList scanned = runTool(QStringLiteral("zbarimg"),
            { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode128.enable"), QStringLiteral("-Sean13.enable"),
                QStringLiteral("-Si25.enable"), QStringLiteral("-Scode39.enable"),
                QStringLiteral("-Sqrcode.enable"), ours },
            &rc)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Both lists are sorted because the scanner need not report symbols in the label's field
        // order. Duplicates still have to match in number.
        scanned.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(scanned, sortedExpected);
        // Requiring at least one bar code for new-kind layouts keeps two empty lists from passing
        // the comparison above.
        if (!classic)
            QVERIFY(!expected.isEmpty());

        // Text fields where the JavaScript renderer puts them.
        const QString zplFile = folder + QStringLiteral("/label.zpl");
        {
            QFile f(zplFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(p.label.toUtf8());
        }
        // Dots per millimetre: 8 at 203 dpi, 12 at 300 dpi. The label size goes to the renderer in
        // whole millimetres, rounded up. For example, 812 dots at 8 dpmm gives (812 + 7) / 8 = 102
        // mm.
        const int dpmm = dpi == 203 ? 8 : 12;
        const QString out = runTool(QStringLiteral("node"),
            { QStringLiteral(ETIQUETA_SOURCE_DIR "/tests/zpl_render/render.mjs"), zplFile,
                folder + QStringLiteral("/js"),
                QString::number((p.picture.sizeDots.width() + dpmm - 1) / dpmm),
                QString::number((p.picture.sizeDots.height() + dpmm - 1) / dpmm), QString::number(dpmm) },
            &rc);
        // On failure, out holds node's stderr, so the message shows why the render failed.
        QVERIFY2(rc == 0, qPrintable(out));
        const QImage js(folder + QStringLiteral("/js/label-1.png"));
        QVERIFY(!js.isNull());
        // The allowed gap is 3 dots at 203 dpi and 4 dots at 300 dpi.
        const int tolerance = dpi == 203 ? 3 : 4;
        // Stored images are downloads of their own: the JavaScript renderer, given the label
        // alone, draws none, so their dots are left out of both pictures.
        QList<QRect> images;
        // Only graphic fields whose data names a .GRF are collected. Their boxes are excluded from
        // both ink searches below.
        for (const zpl::RenderedField& f : p.picture.fields)
            if (f.kind == zpl::RenderedField::Graphic && f.data.contains(QLatin1String(".GRF")))
                images << f.box;
        int compared = 0;
        for (const zpl::RenderedField& f : p.picture.fields) {
            if (f.kind != zpl::RenderedField::Text)
                continue;
            // The search area is widened by 2×tolerance to the left, by tolerance above and below,
            // and by a fifth of the box width to the right. At 300 dpi, a 200-dot-wide box gains 8
            // dots on the left and 40 on the right.
            const QRect region = f.box.adjusted(-tolerance * 2, -tolerance, f.box.width() / 5, tolerance);
            const QRect a = inkBox(p.picture.image, region, images), b = inkBox(js, region, images);
            // This skip applies only when the JavaScript picture is blank there and the text has
            // no ASCII letter or digit.
            if (b.isEmpty() && !f.data.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))))
                continue; // a script the JavaScript renderer has no glyphs for
            QVERIFY2(!a.isEmpty() && !b.isEmpty(), qPrintable(f.data));
            const QString where = QStringLiteral("%1: ours %2,%3 %4x%5, JavaScript %6,%7 %8x%9")
                                      .arg(f.data)
                                      .arg(a.x())
                                      .arg(a.y())
                                      .arg(a.width())
                                      .arg(a.height())
                                      .arg(b.x())
                                      .arg(b.y())
                                      .arg(b.width())
                                      .arg(b.height());
            // Left, top and bottom edges must agree within tolerance. The right edge is not
            // compared directly; the looser width check below covers it.
            QVERIFY2(std::abs(a.left() - b.left()) <= tolerance, qPrintable(where));
            QVERIFY2(std::abs(a.top() - b.top()) <= tolerance, qPrintable(where));
            QVERIFY2(std::abs(a.bottom() - b.bottom()) <= tolerance, qPrintable(where));
            // The two fonts' digits and signs differ in width: a fifth either way.
            QVERIFY2(
                std::abs(a.width() - b.width()) <= std::max(tolerance, b.width() / 5), qPrintable(where));
            ++compared;
        }
        // At least one text field must have been compared, so a layout whose text fields were all
        // skipped cannot pass.
        QVERIFY(compared > 0);
    }

    // The picture follows the typed quantity and parameters; an item with individually
    // identified labels shows its next bar code, which depends on the labels recorded.
    void followsTheRun()
    {
        // Code "1" puts the station at 203 dpi.
        setResolution(QStringLiteral("1"));
        const preview::LabelPreview three
            = previewOf(50013, 2, 3, { { QStringLiteral("LOTE"), QStringLiteral("L-1") } });
        QVERIFY2(three.error.isEmpty(), qPrintable(three.error));
        QCOMPARE(three.picture.quantity, 3);
        QVERIFY(three.label.contains(QStringLiteral("Lote: L-1")));
        const preview::LabelPreview five
            = previewOf(50013, 2, 5, { { QStringLiteral("LOTE"), QStringLiteral("X-9") } });
        QCOMPARE(five.picture.quantity, 5);
        QVERIFY(five.label.contains(QStringLiteral("Lote: X-9")));
        // The runs differ in both quantity and lot, and the images must differ as well.
        QVERIFY(five.picture.image != three.picture.image);

        // 50012 prints with individual labels (its product requires them).
        const QString next = testDb->scalar(
            QStringLiteral("SELECT lpad((coalesce(max(sequencial), 0) + 1)::text, 4, '0') FROM "
                           "velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 50012"));
        // The item id is padded to ten digits and followed by the fixed middle part. The sequence
        // computed above completes the bar code.
        const QString item = QStringLiteral("0000050012") + QStringLiteral("00001002");
        const preview::LabelPreview sample = previewOf(50012, 1);
        QCOMPARE(sample.sampleBarCode, item + next);
        // The filled label must carry exactly one bar code, and it must equal the sample.
        QCOMPARE(barCodeData(sample.label), QStringList { item + next });
    }

    // Faults of the layout are shown in place of a picture, never thrown.
    void faultsShown()
    {
        setResolution(QStringLiteral("1"));
        // Layout 6's SQL now reads a table that does not exist. This change is never undone and
        // the database is shared, so this function has to run after demoLayouts, which uses layout
        // 6. QtTest runs slots in declaration order.
        testDb->exec(QStringLiteral("UPDATE velox_ven.layout_exp SET sql = 'SELECT nada FROM lugar_nenhum "
                                    "WHERE 1 = :ID_ITEM_TABELA_PCP' "
                                    "WHERE id_layout_exp = 6"));
        const preview::LabelPreview broken = previewOf(50061, 6);
        QVERIFY(!broken.error.isEmpty());
        QVERIFY(broken.picture.image.isNull());
        QVERIFY(!preview::PreviewNotes(broken).isEmpty());
        // The query is now valid, but ^PW5000 asks for a label 5000 dots wide. The preview has no
        // error, yet the picture is refused, and that refusal text must appear among the notes.
        testDb->exec(QStringLiteral(
            "UPDATE velox_ven.layout_exp SET sql = 'SELECT 1 AS um WHERE :ID_ITEM_TABELA_PCP IS NOT NULL', "
            "layout_etiqueta = '^XA^PW5000^FO10,10^FD<<UM>>^FS^XZ' WHERE id_layout_exp = 6"));
        const preview::LabelPreview wide = previewOf(50061, 6);
        QVERIFY2(wide.error.isEmpty(), qPrintable(wide.error));
        QVERIFY(!wide.picture.refused.isEmpty());
        QVERIFY(preview::PreviewNotes(wide).contains(wide.picture.refused));
    }
};

QTEST_MAIN(LabelPreviewTest)
#include "label_preview_test.moc"
