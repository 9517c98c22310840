// The ZPL renderer of label previews, read back from its pictures: bar codes through a scanner
// (zbarimg), the dots of text, boxes and images where the commands put them, and wrong templates
// (unknown commands, refused bar code data, oversize labels, huge values) told, never a crash.
#include "output/ZplRenderer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zpl;

namespace {

// Dark dots inside region (gray below half): their bounding box, empty when none.
QRect inkBox(const QImage& image, QRect region)
{
    region = region.intersected(image.rect());
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// What zbarimg reads in the picture, one symbol per line ("CODE-128:data").
QStringList scan(const QImage& image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    image.save(file);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), { QStringLiteral("-q"), file });
    p.waitForFinished(30000);
    QStringList lines
        = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

RenderResult render(const QByteArray& zpl, int dpi = 203, const ZplImageStore* images = nullptr)
{
    RenderOptions o;
    o.dpi = dpi;
    o.images = images;
    return Render(zpl, o);
}

} // namespace

class ZplRenderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
            "zbarimg not found: scripts/install_deps.sh installs zbar-tools");
    }

    // Each symbology of the plant's layouts scans as its field data, at both resolutions and in
    // each orientation.
    void barCodesScan_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QStringList>("expected");
        for (const int dpi : { 203, 300 }) {
            const QByteArray d = QByteArray::number(dpi);
            QTest::newRow(d + " Code 128 subset B")
                << QByteArray("^XA^FO40,40^BY2^BCN,100,Y,N,N^FD0000008601000P81010001^FS^XZ") << dpi
                << QStringList { "CODE-128:0000008601000P81010001" };
            QTest::newRow(d + " Code 128 start C invocation")
                << QByteArray("^XA^FO40,40^BY2^BCN,100,N,N,N^FD>;12345678^FS^XZ") << dpi
                << QStringList { "CODE-128:12345678" };
            QTest::newRow(d + " Code 128 automatic mode, rotated")
                << QByteArray("^XA^FO40,40^BY2^BCR,100,Y,N,N,A^FDABC123456^FS^XZ") << dpi
                << QStringList { "CODE-128:ABC123456" };
            QTest::newRow(d + " Code 128 inverted")
                << QByteArray("^XA^FO40,40^BY2^BCI,100,Y,N,N^FDLOTE-77^FS^XZ") << dpi
                << QStringList { "CODE-128:LOTE-77" };
            QTest::newRow(d + " EAN-13, check digit added")
                << QByteArray("^XA^FO40,40^BY2^BEN,100,Y,N^FD789123456789^FS^XZ") << dpi
                << QStringList { "EAN-13:7891234567895" };
            QTest::newRow(d + " Interleaved 2 of 5")
                << QByteArray("^XA^FO40,40^BY2^B2N,100,Y,N,N^FD12345670^FS^XZ") << dpi
                << QStringList { "I2/5:12345670" };
            QTest::newRow(d + " Code 39, bottom up")
                << QByteArray("^XA^FO40,40^BY2^B3B,N,100,Y,N^FDCX-42^FS^XZ") << dpi
                << QStringList { "CODE-39:CX-42" };
            QTest::newRow(d + " QR Code")
                << QByteArray("^XA^FO40,40^BQN,2,5^FDQA,https://example.com/lote/42^FS^XZ") << dpi
                << QStringList { "QR-Code:https://example.com/lote/42" };
            QTest::newRow(d + " two bar codes and a field typeset at the bottom")
                << QByteArray("^XA^BY2^FO40,20^BCN,80,N^FDA1^FS^FT40,300^BCN,80,N^FDB2^FS^XZ") << dpi
                << QStringList { "CODE-128:A1", "CODE-128:B2" };
        }
    }
    void barCodesScan()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(int, dpi);
        QFETCH(QStringList, expected);
        const RenderResult r = render(zpl, dpi);
        QVERIFY(!r.image.isNull());
        QCOMPARE(r.dpi, dpi);
        for (const RenderedField& f : r.fields)
            QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));
        QCOMPARE(scan(r.image), expected);
    }

    // zbar reads no Data Matrix: its finder pattern (a solid left column and bottom row, a
    // dotted top row) must stand at the field origin, in modules of the size asked.
    void dataMatrixFinderPattern()
    {
        const RenderResult r = render("^XA^FO50,60^BXN,6,200^FDP8101-0001^FS^XZ");
        QCOMPARE(r.fields.size(), 1);
        const QRect box = r.fields.at(0).box;
        QCOMPARE(box.topLeft(), QPoint(50, 60));
        QVERIFY(box.width() % 6 == 0 && box.width() >= 10 * 6);
        QCOMPARE(box.width(), box.height());
        const int n = box.width() / 6;
        for (int i = 0; i < n; ++i) {
            QVERIFY2(dark(r.image, 50 + 3, 60 + i * 6 + 3), "left column");
            QVERIFY2(dark(r.image, 50 + i * 6 + 3, 60 + (n - 1) * 6 + 3), "bottom row");
            QCOMPARE(dark(r.image, 50 + i * 6 + 3, 60 + 3), i % 2 == 0);
        }
        QCOMPARE(inkBox(r.image, r.image.rect()), box);
    }

    // Text stands where ^FO and ^FT put it: capitals' top at the origin (^FO) or their base on
    // the line (^FT); rotated text turns inside its box; a field block justifies its lines.
    void textPlacement_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QRect>("expectedInk"); // -1: any value
        QTest::newRow("origin, scalable font")
            << QByteArray("^XA^FO100,50^A0N,40,40^FDHELLO^FS^XZ") << QRect(100, 50, -1, 31);
        QTest::newRow("label home added")
            << QByteArray("^XA^LH30,20^FO100,50^A0N,40,40^FDHELLO^FS^XZ") << QRect(130, 70, -1, 31);
        QTest::newRow("typeset on the baseline")
            << QByteArray("^XA^FT100,150^A0N,40,40^FDHELLO^FS^XZ") << QRect(100, 119, -1, 31);
        QTest::newRow("block, right justified")
            << QByteArray("^XA^FO100,50^A0N,40,40^FB400,1,0,R^FDHELLO^FS^XZ") << QRect(-1, 50, -1, 31);
    }
    void textPlacement()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QRect, expectedInk);
        const RenderResult r = render(zpl);
        const QRect ink = inkBox(r.image, r.image.rect());
        QVERIFY(!ink.isEmpty());
        if (expectedInk.x() >= 0)
            QVERIFY2(std::abs(ink.left() - expectedInk.x()) <= 2, qPrintable(QString::number(ink.left())));
        QVERIFY2(std::abs(ink.top() - expectedInk.y()) <= 2, qPrintable(QString::number(ink.top())));
        QVERIFY2(
            std::abs(ink.height() - expectedInk.height()) <= 2, qPrintable(QString::number(ink.height())));
        if (zpl.contains(",R^FD"))
            QVERIFY2(std::abs(ink.right() - 499) <= 3, qPrintable(QString::number(ink.right())));
    }

    void rotatedTextTurnsInItsBox_data()
    {
        QTest::addColumn<char>("orientation");
        QTest::newRow("normal") << 'N';
        QTest::newRow("rotated") << 'R';
        QTest::newRow("inverted") << 'I';
        QTest::newRow("bottom up") << 'B';
    }
    void rotatedTextTurnsInItsBox()
    {
        QFETCH(char, orientation);
        const QByteArray zpl
            = QByteArray("^XA^PW600^LL600^FO200,200^A0") + orientation + ",40,40^FDLOTE 123^FS^XZ";
        const RenderResult r = render(zpl);
        QCOMPARE(r.fields.size(), 1);
        const QRect box = r.fields.at(0).box;
        const QRect ink = inkBox(r.image, r.image.rect());
        QCOMPARE(box.topLeft(), QPoint(200, 200));
        QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(ink),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        // Turned a quarter, the text is tall and narrow.
        const bool quarter = orientation == 'R' || orientation == 'B';
        QCOMPARE(ink.height() > ink.width(), quarter);
    }

    // Field data: hexadecimal escapes with ^FH (an indicator of its own, or one not followed by
    // two digits that stays as written), UTF-8 with ^CI28, Latin-1 without.
    void fieldData_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex escapes") << QByteArray("^XA^FO10,10^A0N,30,30^FH^FDA_5EB_7E_41^FS^XZ")
                                     << QStringLiteral("A^B~A");
        QTest::newRow("own indicator")
            << QByteArray("^XA^FO10,10^A0N,30,30^FH#^FD#41_41^FS^XZ") << QStringLiteral("A_41");
        QTest::newRow("invalid escapes stay")
            << QByteArray("^XA^FO10,10^A0N,30,30^FH^FD_G1_4^FS^XZ") << QStringLiteral("_G1_4");
        QTest::newRow("without ^FH no escapes")
            << QByteArray("^XA^FO10,10^A0N,30,30^FD_41^FS^XZ") << QStringLiteral("_41");
        QTest::newRow("UTF-8 with ^CI28")
            << QByteArray("^XA^CI28^FO10,10^A0N,30,30^FDPeças ção^FS^XZ") << QString::fromUtf8("Peças ção");
        QTest::newRow("escaped UTF-8 bytes")
            << QByteArray("^XA^CI28^FO10,10^A0N,30,30^FH^FDA_C3_A7^FS^XZ") << QString::fromUtf8("Aç");
        QTest::newRow("field data ends at the next command")
            << QByteArray("^XA^FO10,10^A0N,30,30^FDABC^XZ") << QStringLiteral("ABC");
    }
    void fieldData()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QString, text);
        const RenderResult r = render(zpl);
        QCOMPARE(r.fields.size(), 1);
        QCOMPARE(r.fields.at(0).data, text);
        QVERIFY(!inkBox(r.image, r.image.rect()).isEmpty());
    }

    // Boxes, lines, circles and reversed fields, dot by dot.
    void graphics()
    {
        const RenderResult r = render("^XA^PW400^LL300"
                                      "^FO10,10^GB200,100,4^FS" // frame
                                      "^FO10,150^GB300,0,3^FS" // horizontal line
                                      "^FO250,10^GB80,80,80^FS" // solid block
                                      "^FO250,10^FR^GB40,40,40^FS" // reversed: white in the block
                                      "^FO20,200^GC80,5^FS" // ring
                                      "^XZ");
        QCOMPARE(r.sizeDots, QSize(400, 300));
        QVERIFY(dark(r.image, 11, 11) && dark(r.image, 13, 60) && dark(r.image, 209, 109));
        QVERIFY(!dark(r.image, 15, 15) && !dark(r.image, 100, 60)); // inside the frame
        QVERIFY(dark(r.image, 100, 150) && dark(r.image, 100, 152) && !dark(r.image, 100, 154));
        QVERIFY(!dark(r.image, 260, 20)); // reversed corner of the block
        QVERIFY(dark(r.image, 320, 80)); // rest of the block
        QVERIFY(dark(r.image, 60, 202) && !dark(r.image, 60, 240) && dark(r.image, 60, 277));
    }

    // Images: ~DG downloads (also with the printer's compression) recalled by ^XG with their
    // magnification, ^GF in place; an image the printer does not hold is a marked field.
    void images()
    {
        ZplImageStore store;
        // 16 x 4 dots: a frame row, two rows with dots at both ends, a frame row (compressed).
        store.load("~DGR:MARCA.GRF,8,2,FFFF\n8001\n:\nJFF\n");
        QCOMPARE(store.count(), 1);
        QVERIFY(store.find(QStringLiteral("marca")));
        const RenderResult r = render("^XA^PW200^LL100^FO20,10^XGR:MARCA.GRF,2,3^FS"
                                      "^FO100,10^GFA,4,4,1,800180FF^FS"
                                      "^FO150,10^XGR:OUTRA.GRF,1,1^FS^XZ",
            203, &store);
        QCOMPARE(r.fields.size(), 3);
        QCOMPARE(r.fields.at(0).box, QRect(20, 10, 32, 12));
        QCOMPARE(inkBox(r.image, QRect(0, 0, 90, 100)), QRect(20, 10, 32, 12));
        QVERIFY(!dark(r.image, 30, 15)); // inside the frame
        QVERIFY(dark(r.image, 20, 15) && dark(r.image, 51, 15));
        QCOMPARE(inkBox(r.image, QRect(95, 0, 50, 100)), QRect(100, 10, 8, 4));
        QVERIFY(dark(r.image, 100, 10) && !dark(r.image, 101, 10) && dark(r.image, 107, 11));
        QVERIFY(r.fields.at(2).problem.contains(QStringLiteral("R:OUTRA.GRF")));
    }

    // Wrong templates: each is told and drawn as far as it goes, never a crash.
    void wrongTemplates_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QString>("problem"); // part of a field's problem, or empty
        QTest::addColumn<bool>("picture");
        QTest::newRow("unknown commands listed once, in order")
            << QByteArray("^XA^ZZ1^FO10,10^A0N,20,20^FDX^FS^ZZ2~QQ^KX^XZ")
            << QStringList { "^ZZ", "~QQ", "^KX" } << QString() << true;
        QTest::newRow("no end of format")
            << QByteArray("^XA^FO10,10^A0N,20,20^FDX^FS") << QStringList {} << QString() << true;
        QTest::newRow("EAN-13 data with letters") << QByteArray("^XA^FO10,10^BEN,80^FDABC^FS^XZ")
                                                  << QStringList {} << QStringLiteral("EAN-13") << true;
        QTest::newRow("bar code without data") << QByteArray("^XA^FO10,10^BCN,80^FD^FS^XZ") << QStringList {}
                                               << QStringLiteral("Code 128") << true;
        QTest::newRow("symbology the preview does not draw")
            << QByteArray("^XA^FO10,10^B7N,10^FDPDF^FS^XZ") << QStringList { "^B7" } << QStringLiteral("^B7")
            << true;
        QTest::newRow("label wider than the printer")
            << QByteArray("^XA^PW1600^LL400^FO10,10^A0N,20,20^FDX^FS^XZ") << QStringList {} << QString()
            << false;
        QTest::newRow("label longer than the printer")
            << QByteArray("^XA^PW800^LL30000^XZ") << QStringList {} << QString() << false;
        QTest::newRow("huge font, box, circle and origin")
            << QByteArray("^XA^PW800^LL800^FO0,0^A0N,32000,32000^FDW^FS^FO5,5^GB99999,99999,99999^FS"
                          "^FO-5,-5^GC4095,4095^FS^FO99999,99999^A0N,30,30^FDfar^FS^XZ")
            << QStringList {} << QString() << true;
        QTest::newRow("bad numbers and graphic data")
            << QByteArray("^XA^FOx,y^A0N,abc,^FDX^FS^FO1,1^GFA,99999999,5,0,ZZ^FS^FO1,1^GFA,4,4,1,"
                          "G!,:,,^FS~DGR:X.GRF,-1,0,FF^FO1,1^XGR:X.GRF,0,99^FS^XZ")
            << QStringList { "^GF" } << QStringLiteral("R:X.GRF") << true;
    }
    void wrongTemplates()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QStringList, skipped);
        QFETCH(QString, problem);
        QFETCH(bool, picture);
        const RenderResult r = render(zpl);
        QCOMPARE(r.skipped, skipped);
        QCOMPARE(!r.image.isNull(), picture);
        QCOMPARE(r.refused.isEmpty(), picture);
        if (!picture)
            QVERIFY(r.refused.contains(QStringLiteral("832")));
        if (!problem.isEmpty()) {
            bool found = false;
            for (const RenderedField& f : r.fields)
                found = found || f.problem.contains(problem);
            QVERIFY2(found, qPrintable(problem));
        }
        if (picture)
            QVERIFY(r.image.width() <= 832 && r.image.height() <= 7917);
    }

    // The print quantity and the count of formats; the picture is the first label's.
    void quantityAndLabels()
    {
        const RenderResult r
            = render("^XA^FO10,10^A0N,20,20^FDUM^FS^PQ12^XZ^XA^FO10,10^A0N,20,20^FDDOIS^FS^PQ3^XZ");
        QCOMPARE(r.labels, 2);
        QCOMPARE(r.quantity, 12);
        QCOMPARE(r.fields.size(), 1);
        QCOMPARE(r.fields.at(0).data, QStringLiteral("UM"));
    }

    void resolutionCodes()
    {
        QCOMPARE(DpiOfResolution(QStringLiteral("1")), 203);
        QCOMPARE(DpiOfResolution(QStringLiteral("2")), 300);
        QCOMPARE(DpiOfResolution(QStringLiteral("3")), 600);
        QCOMPARE(DpiOfResolution(QString()), 203);
    }
};

QTEST_MAIN(ZplRenderTest)
#include "zpl_render_test.moc"
