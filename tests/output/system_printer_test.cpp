// The current printer as a text printer: lines in order, page breaks, one job per opening.
#include "platform/SystemPrinter.h"

#include "PdfPrinter.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs pdfinfo on the file and reads its "Pages:" line. Gives -1 if the tool does not finish
// within 30 s or prints no such line.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { pdf });
    if (!p.waitForFinished(30000))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class SystemPrinterTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    // Runs after every test so that the printer chosen by one test does not carry into the next.
    void cleanup() { SystemPrinter::setPrinterFactory(nullptr); }

    void linesLandInOrder_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QStringList { "^XA\r\n^FDone^FS\r\n^XZ\r\n" } << QStringList { "^XA", "^FDone^FS", "^XZ" };
        QTest::newRow("LF and lone CR") << QStringList { "first\nsecond\rthird" } << QStringList { "first", "second", "third" };
        // A CR that ends one write and an LF that begins the next make one line break, not an
        // empty line; " gamma" continues the line "beta".
        QTest::newRow("CR LF split across writes") << QStringList { "alpha\r", "\nbeta", " gamma\r\n" }
                                                  << QStringList { "alpha", "beta gamma" };
        QTest::newRow("accents") << QStringList { "Lingüiça Ação\r\n" } << QStringList { "Lingüiça Ação" };
    }

    void linesLandInOrder()
    {
        QFETCH(QStringList, writes);
        QFETCH(QStringList, lines);
        // One PDF per row, named from its data tag.
        const QString pdf = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".pdf");
        usePdfPrinter(pdf);
        SystemPrinter printer;
        QVERIFY(printer.select());
        QVERIFY(printer.open("Etiqueta"));
        for (const QString& w : writes)
            QVERIFY(printer.write(w));
        QVERIFY(printer.close());
        QStringList printed;
        // Lines are trimmed and blank ones dropped, so the PDF's layout spacing does not affect
        // the comparison.
        for (const QString& l : pdfText(pdf).split(u'\n'))
            if (!l.trimmed().isEmpty())
                printed << l.trimmed();
        QCOMPARE(printed, lines);
    }

    void fullPageStartsANewOne()
    {
        const QString pdf = dir.filePath("pages.pdf");
        usePdfPrinter(pdf);
        SystemPrinter printer;
        QVERIFY(printer.select());
        QVERIFY(printer.open("Etiqueta"));
        // 200 lines is enough for more than one page, which pdfPages checks below.
        for (int i = 1; i <= 200; ++i)
            printer.write(QStringLiteral("line %1\r\n").arg(i));
        QVERIFY(printer.close());
        QVERIFY(pdfPages(pdf) >= 2);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains("line 1\n"));
        QVERIFY(text.contains("line 200"));
        QVERIFY(text.indexOf("line 199") < text.indexOf("line 200"));
        // Exactly 200: no line is lost or repeated at a page break.
        QCOMPARE(text.count("line "), 200);
    }

    void noPrinter()
    {
        useNoPrinter();
        SystemPrinter printer;
        QVERIFY(!printer.select());
        QVERIFY(!printer.open("Etiqueta"));
        QVERIFY(!printer.write("x"));
        QVERIFY(!printer.close());
    }

    void printerThatCannotStart()
    {
        // The output folder does not exist: selecting still succeeds, and only opening the job
        // fails.
        usePdfPrinter(dir.filePath("missing-folder/out.pdf"));
        SystemPrinter printer;
        QVERIFY(printer.select());
        QVERIFY(!printer.open("Etiqueta"));
    }
};

QTEST_MAIN(SystemPrinterTest)
#include "system_printer_test.moc"
