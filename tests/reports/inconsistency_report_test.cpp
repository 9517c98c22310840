// The printed accounting inconsistency report, rendered into PDF files and read back with
// poppler's pdftotext and pdftoppm.
#include "reports/InconsistencyReport.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// page counts from 1, in the order of the <page> tags. x and y are the box's xMin and yMin, and
// xMax is its right edge.
struct Word {
    int page;
    QString text;
    double x, y, xMax;
};

// Waits up to 60 s. On a timeout or a non-zero exit it only logs stderr and still returns whatever
// stdout holds, so the failure shows up in the caller's checks on the content.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every word of the PDF with its position (points, from the page's top left).
QList<Word> words(const QString& pdf, double* pageWidth = nullptr)
{
    // The -bbox option makes pdftotext write HTML with one box per word, and "-" sends it to
    // stdout.
    const QString html
        = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\""));
    // The alternation also matches a bare "<page ", so a single pass sees pages and words in
    // document order. The counter reaches 1 before the first word, making pages 1-based.
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>|<page "));
    QList<Word> result;
    int page = 0;
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // Only &amp; is turned back into &; other entities stay as pdftotext wrote them.
        result.push_back({ page, m.captured(4).replace(QLatin1String("&amp;"), QLatin1String("&")),
            m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble() });
    }
    if (pageWidth) {
        // The width is taken from the first page tag only.
        const auto m = pageRe.match(html);
        *pageWidth = m.hasMatch() ? m.captured(1).toDouble() : 0;
    }
    return result;
}

// occurrence counts down only on words that match page and text, so 0 returns the first match and
// 1 the second. Returns null when there are too few matches.
const Word* find(const QList<Word>& all, const QString& text, int page = 1, int occurrence = 0)
{
    for (const Word& w : all)
        if (w.page == page && w.text == text && occurrence-- == 0)
            return &w;
    return nullptr;
}

// Removing every whitespace run lets text wrapped over several PDF lines be compared with the
// one-line original.
QString squeezed(QString s)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return s.remove(blanks);
}

// Uses a fixed date and document. The description is passed twice: first cut to its first 250
// characters, then whole.
InconsistencyRow row(
    const QString& empresa, const QString& chave, const QString& especie, const QString& descricao)
{
    return { empresa, QStringLiteral("05/03/2024"), chave, especie, QStringLiteral("NF-123"),
        descricao.left(250), descricao };
}

} // namespace

class InconsistencyReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Prints the report into a high-resolution PDF in the temporary folder and returns its path.
    // The page count is whatever print returns.
    QString render(const InconsistencyReport& report, int* pages = nullptr,
        const QString& name = QStringLiteral("r.pdf"))
    {
        const QString path = dir_.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const int n = report.print(printer);
        if (pages)
            *pages = n;
        return path;
    }

    // A fixed print time makes the footer show 14:30 on every run.
    static InconsistencyReport sample()
    {
        InconsistencyReport r;
        r.empresa = QStringLiteral("FRIGORIFICO MODELO LTDA");
        r.periodo = QStringLiteral("05/03/2024 a 05/03/2024");
        r.printedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
        return r;
    }

private Q_SLOTS:
    // Fails the whole test case up front, rather than letting each test fail on empty tool output.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("poppler-utils (pdftotext, pdftoppm) are needed: run scripts/install_deps.sh");
    }

    // Two rows fit on one page. Each band's words are located on page 1 and their positions
    // checked against the A4 margins.
    void bandsComeInTheirOrder()
    {
        InconsistencyReport report = sample();
        report.rows = { row("1", "4711", "NFE", "Conta contabil nao encontrada"),
            row("12", "815", "CTE", "Centro de custo inativo") };
        int pages = 0;
        const QString pdf = render(report, &pages);
        QCOMPARE(pages, 1);
        double pageWidth = 0;
        const QList<Word> all = words(pdf, &pageWidth);

        // "Empresa:" in the header and the caption "Empresa" are different words, so each find
        // hits only its own one.
        const Word* title = find(all, QStringLiteral("Relação"));
        const Word* titleEnd = find(all, QStringLiteral("Contabilização"));
        const Word* empresa = find(all, QStringLiteral("Empresa:"));
        const Word* empresaName = find(all, QStringLiteral("FRIGORIFICO"));
        const Word* periodo = find(all, QStringLiteral("Período:"));
        const Word* capEmpresa = find(all, QStringLiteral("Empresa"));
        const Word* capData = find(all, QStringLiteral("Data"));
        const Word* capChave = find(all, QStringLiteral("Chave"));
        const Word* capEspecie = find(all, QStringLiteral("Espécie"));
        const Word* capDocumento = find(all, QStringLiteral("Documento"));
        const Word* capDescricao = find(all, QStringLiteral("Descrição"));
        const Word* first = find(all, QStringLiteral("4711"));
        const Word* second = find(all, QStringLiteral("815"));
        const Word* emissao = find(all, QStringLiteral("Emissão:"));
        const Word* pag = find(all, QStringLiteral("Pag.:"));
        // Every word must have been found before any of them is dereferenced below.
        for (const Word* w : { title, titleEnd, empresa, empresaName, periodo, capEmpresa, capData, capChave,
                 capEspecie, capDocumento, capDescricao, first, second, emissao, pag })
            QVERIFY(w);

        // Header band: title, company, period, captions; then the rows; then the footer.
        QVERIFY(title->y < empresa->y);
        // y grows downward from the page's top, so a smaller y means higher on the page.
        QVERIFY(empresa->y < periodo->y);
        QVERIFY(periodo->y < capEmpresa->y);
        QVERIFY(capEmpresa->y < first->y);
        QVERIFY(first->y < second->y);
        QVERIFY(second->y < emissao->y);
        QCOMPARE(pag->y, emissao->y);
        QCOMPARE(empresaName->y, empresa->y);
        // The header band is 38.1 mm below the 6.35 mm top margin: rows start under it.
        const double pt = 72.0 / 25.4;
        QVERIFY(first->y > (6.35 + 38.1) * pt - 1);
        // Footer above the 19.05 mm bottom margin; detail rows and captions left to right.
        QVERIFY(emissao->y < (297 - 19.05) * pt);
        QVERIFY(emissao->y > (297 - 19.05 - 12) * pt);
        const QList<const Word*> captions { capEmpresa, capData, capChave, capEspecie, capDocumento,
            capDescricao };
        // All captions share one line and each lies to the right of the one before.
        for (int i = 1; i < captions.size(); ++i) {
            QCOMPARE(captions[i]->y, captions[0]->y);
            QVERIFY(captions[i]->x > captions[i - 1]->x);
        }
        // Left margin 6.35 mm; the title ends at the right margin.
        QVERIFY(qAbs(empresa->x - 6.35 * pt) < 3);
        QVERIFY(qAbs(titleEnd->xMax - (pageWidth - 6.35 * pt)) < 3);
        // Right-aligned company code and key: their right edges line up with the captions'.
        QVERIFY(qAbs(find(all, QStringLiteral("12"))->xMax - capEmpresa->xMax) < 1.5);
        QVERIFY(qAbs(second->xMax - capChave->xMax) < 1.5);
        QVERIFY(find(all, QStringLiteral("05/03/2024"))); // the DATA column
        QVERIFY(find(all, QStringLiteral("14:30"))); // the print date in the footer
    }

    void longDescriptionIsPrintedWhole()
    {
        QString description;
        // Numbered words are added until the text passes 600 characters, well over the 250 that
        // row cuts to. The marker word at the end shows that nothing was dropped.
        for (int i = 0; description.size() < 600; ++i)
            description += QStringLiteral("palavra%1 ").arg(i);
        description += QStringLiteral("FIMDADESCRICAO");
        QVERIFY(description.size() > 250);
        InconsistencyReport report = sample();
        report.rows = { row("1", "1", "NFE", description), row("1", "2", "NFE", QStringLiteral("curta")) };
        const QString pdf = render(report);
        const QList<Word> all = words(pdf);

        // Plain pdftotext without boxes gives the reading-order text, and whitespace is squeezed
        // out on both sides before the compare.
        const QString text = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY2(squeezed(text).contains(squeezed(description)), qPrintable(text));
        // It wrapped: the row grew, and the next row starts under its last line.
        const Word* start = find(all, QStringLiteral("palavra0"));
        const Word* end = find(all, QStringLiteral("FIMDADESCRICAO"));
        const Word* next = find(all, QStringLiteral("curta"));
        QVERIFY(start && end && next);
        // The marker lying lower than the first word shows that the description wrapped inside its
        // row.
        QVERIFY(end->y > start->y);
        QVERIFY(next->y > end->y);
    }

    void manyRowsRunOverPagesWithHeaderAndFooterOnEach()
    {
        InconsistencyReport report = sample();
        // There are 150 short rows, then one description of 2500 words x0 to x2499 that is longer
        // than a page.
        for (int i = 0; i < 150; ++i)
            report.rows.push_back(
                row("1", QString::number(1000 + i), "NFE", QStringLiteral("linha %1").arg(i)));
        // A description longer than a whole page continues on the next pages.
        QString huge;
        for (int i = 0; i < 2500; ++i)
            huge += QStringLiteral("x%1 ").arg(i);
        report.rows.push_back(row("1", "9999", "NFE", huge));
        int pages = 0;
        const QString pdf = render(report, &pages);
        // Four pages is a lower bound, not an exact count.
        QVERIFY(pages >= 4);
        const QList<Word> all = words(pdf);
        for (int page = 1; page <= pages; ++page) {
            QVERIFY2(find(all, QStringLiteral("Relação"), page), qPrintable(QString::number(page)));
            QVERIFY(find(all, QStringLiteral("Emissão:"), page));
            const Word* pag = find(all, QStringLiteral("Pag.:"), page);
            QVERIFY(pag);
            // The page number follows "Pag.:" on the same line.
            bool numbered = false;
            for (const Word& w : all)
                numbered |= w.page == page && w.y == pag->y && w.text == QString::number(page);
            QVERIFY(numbered);
            // No detail text below the footer rule or above the captions.
            const Word* caption = find(all, QStringLiteral("Documento"), page);
            const Word* footer = find(all, QStringLiteral("Emissão:"), page);
            for (const Word& w : all) {
                // Only detail words are checked: the "linha" rows and the x-numbered words of the
                // long description.
                if (w.page == page
                    && (w.text.startsWith(QLatin1String("linha")) || w.text.startsWith(QLatin1Char('x')))) {
                    QVERIFY(w.y > caption->y);
                    QVERIFY(w.y < footer->y);
                }
            }
        }
        const QString text = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY(text.contains(QStringLiteral("linha 149")));
        // Every word of the long description is there, in order across the pages.
        int expected = 0;
        for (const Word& w : all)
            if (w.text == QStringLiteral("x%1").arg(expected))
                ++expected;
        QCOMPARE(expected, 2500);
    }

    void firstPageRendersAsAnImage()
    {
        InconsistencyReport report = sample();
        for (int i = 0; i < 20; ++i)
            report.rows.push_back(
                row("1", QString::number(i), "NFE", QStringLiteral("Inconsistência %1").arg(i)));
        const QString pdf = render(report, nullptr, QStringLiteral("imagem.pdf"));
        const QString prefix = dir_.filePath(QStringLiteral("pagina"));
        // Renders only page 1 at 72 dpi. -singlefile writes prefix.png with no page suffix.
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                pdf, prefix });
        QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // A4 portrait at 72 dpi: 595 x 842.
        QVERIFY(qAbs(page.width() - 595) <= 1);
        QVERIFY(qAbs(page.height() - 842) <= 1);
        // Ink on the rows of the header band, the detail band and the footer; white margins.
        auto inkOnRow = [&](int y) {
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
            return false;
        };
        // Millimetres become pixel rows at 72 dpi. For example, 6.35 mm is row 18 and 44.45 mm is
        // row 126.
        auto inkBetween = [&](double fromMm, double toMm) {
            for (int y = int(fromMm * 72 / 25.4); y < int(toMm * 72 / 25.4); ++y)
                if (inkOnRow(y))
                    return true;
            return false;
        };
        QVERIFY(!inkBetween(0, 6)); // top margin
        QVERIFY(inkBetween(6.35, 6.35 + 10)); // title and its rule
        QVERIFY(inkBetween(6.35 + 38.1, 6.35 + 50)); // first rows
        QVERIFY(inkBetween(297 - 19.05 - 9, 297 - 19.05)); // footer band
        // The bottom margin starts at 279 mm, row 790, and runs to the page's end.
        QVERIFY(!inkBetween(297 - 18, 297)); // bottom margin
        // Setting this variable saves the rendered page to the path it holds, for inspection.
        if (qEnvironmentVariableIsSet("ETIQUETA_KEEP_REPORT_PNG"))
            page.save(qEnvironmentVariable("ETIQUETA_KEEP_REPORT_PNG"));
    }
};

QTEST_MAIN(InconsistencyReportTest)
#include "inconsistency_report_test.moc"
