/*
 * Prints the accounting inconsistency report and supplies the column captions and alignment that
 * the grid also uses. print sets up an A4 portrait page with margins, opens a QPainter and hands
 * both to ReportPainter. ReportPainter draws the pages one after another, keeping the current
 * vertical position y_ and the page number page_. Each page gets a header band, detail rows and a
 * footer band. Each row draws five fixed fields on one line and the description wrapped to as many
 * lines as it needs, breaking pages as they fill.
 */
#include "reports/InconsistencyReport.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>

QString inconsistencyCaption(int column)
{
    // The captions are in column order. QT_TRANSLATE_NOOP only marks them for translation; they
    // are translated when the caption is read, so the current language applies.
    static const char* const captions[] = { QT_TRANSLATE_NOOP("InconsistencyReport", "Empresa"),
        QT_TRANSLATE_NOOP("InconsistencyReport", "Data"), QT_TRANSLATE_NOOP("InconsistencyReport", "Chave"),
        QT_TRANSLATE_NOOP("InconsistencyReport", "Espécie"), QT_TRANSLATE_NOOP("InconsistencyReport", "Documento"),
        QT_TRANSLATE_NOOP("InconsistencyReport", "Descrição") };
    // A column outside 0..5, such as -1 or 6, gives an empty caption instead of reading past the
    // array.
    return column >= 0 && column < kInconsistencyColumns
        ? QCoreApplication::translate("InconsistencyReport", captions[column])
        : QString();
}

bool inconsistencyRightAligned(int column) { return column == 0 || column == 2; }

namespace {

constexpr int kColumns = kInconsistencyColumns;
bool rightAligned(int column) { return inconsistencyRightAligned(column); }

// ---- report drawing -------------------------------------------------------------------------

// Positions in millimetres inside the printable area (margins already applied).
struct ReportColumn {
    double x, width;
};
// These are millimetres from the left of the printable area. A width of 0 means the column runs to
// the right edge: startPage computes width_ - x for it, and run does the same through
// descriptionWidth.
constexpr ReportColumn kReportColumns[kColumns] = {
    { 0, 14 }, { 17, 30 }, { 49, 18 }, { 70, 16 }, { 88, 26 }, { 117, 0 } // Descrição: to the right edge
};
// The detail rows start here, just below the last header rule at 37 mm.
constexpr double kHeaderHeight = 38.1;
constexpr double kFooterHeight = 9.0;
const QString kFontFamily = QStringLiteral("Arial");
QString reportTitle() { return QCoreApplication::translate("InconsistencyReport", "Relação Inconsistências Contabilização"); }
QString productCaption() { return QCoreApplication::translate("InconsistencyReport", "Etiqueta Interna"); }

class ReportPainter {
public:
    ReportPainter(QPrinter& printer, QPainter& painter, const InconsistencyReport& report)
        : printer_(printer)
        , p_(painter)
        , report_(report)
    {
        // The printable rectangle is in device pixels with the margins already removed. Because
        // full-page mode is off, the painter's origin is the top-left corner of this area.
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        width_ = area.width();
        height_ = area.height();
    }

    int run()
    {
        startPage();
        const QFont detail = font(8);
        // The line height is measured against the printer, so it is in the same device pixels as
        // everything else drawn.
        const double lineHeight = QFontMetricsF(detail, &printer_).lineSpacing();
        const double descriptionX = mm(kReportColumns[5].x);
        const double descriptionWidth = width_ - descriptionX;
        const double detailBottom = height_ - mm(kFooterHeight);
        // This is the detail height of a fresh page. A row taller than this cannot be kept
        // together anyway, so it is not pushed onto a new page.
        const double pageRoom = detailBottom - mm(kHeaderHeight);

        for (const InconsistencyRow& row : report_.rows) {
            const QStringList lines = wrap(row.descricaoErro, detail, descriptionWidth);
            // The row height counts only the wrapped description lines; the fixed fields use the
            // first line. The break below also needs y_ to be past the header, so a row too tall
            // for an empty page never leaves that page blank.
            const double rowHeight = lines.size() * lineHeight;
            // A row that fits on a page is kept together; a longer one continues on the next.
            if (y_ + rowHeight > detailBottom && rowHeight <= pageRoom && y_ > mm(kHeaderHeight))
                newPage();
            // The font is set again because newPage switches fonts while drawing the header and
            // footer.
            p_.setFont(detail);
            const QString fields[] = { row.codigoEmpresa, row.data, row.chave, row.especie, row.documento };
            for (int c = 0; c < 5; ++c) {
                const QRectF cell(mm(kReportColumns[c].x), y_, mm(kReportColumns[c].width), lineHeight);
                // Eliding puts an ellipsis at the end of a long value, so it stays in its cell and
                // never runs into the next column.
                p_.drawText(cell, (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                    elided(fields[c], detail, cell.width()));
            }
            for (const QString& line : lines) {
                // A long description goes on onto the next page. The fixed fields are not repeated
                // there.
                if (y_ + lineHeight > detailBottom) {
                    newPage();
                    p_.setFont(detail);
                }
                p_.drawText(QRectF(descriptionX, y_, descriptionWidth, lineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter, line);
                y_ += lineHeight;
            }
        }
        // Only the last page's footer is drawn here, and no new page follows, so the report never
        // ends with a blank page.
        finishPage();
        return page_;
    }

private:
    // Converts millimetres to device pixels. For example, at 1200 dpi 14 mm becomes 14 × 1200 /
    // 25.4 ≈ 661 pixels.
    double mm(double v) const { return v * printer_.resolution() / 25.4; }

    QFont font(int points, bool bold = false, bool italic = false) const
    {
        QFont f(kFontFamily);
        f.setStyleHint(QFont::SansSerif);
        f.setPointSize(points);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    QString elided(const QString& text, const QFont& f, double width) const
    {
        return QFontMetricsF(f, &printer_).elidedText(text, Qt::ElideRight, width);
    }

    // Turns CRLF into LF, splits the text into paragraphs, and lays each paragraph out at the
    // given width with QTextLayout. It returns the text of each resulting line.
    QStringList wrap(const QString& text, const QFont& f, double width) const
    {
        QString flat = text;
        flat.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines;
        for (const QString& paragraph : flat.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, f, &printer_);
            QTextOption option;
            // Wrapping breaks at word boundaries, but also inside a word longer than the column.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // Trimming drops the space left at a line break.
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
            // An empty paragraph is still recorded as a blank line, so blank lines in the text
            // keep their place.
            if (paragraph.isEmpty())
                lines << QString();
        }
        // At least one line is always returned, so every row moves y_ down by one line height or
        // more.
        if (lines.isEmpty())
            lines << QString();
        return lines;
    }

    void rule(double y, double thickness = 0.3)
    {
        // save and restore keep the thicker rule pen from affecting the text drawn afterwards.
        p_.save();
        p_.setPen(QPen(Qt::black, mm(thickness)));
        p_.drawLine(QPointF(0, y), QPointF(width_, y));
        p_.restore();
    }

    // page_ is raised first, so the footer later drawn for this page shows its number. The page
    // ends by moving y_ to the top of the detail band.
    void startPage()
    {
        ++page_;
        p_.setPen(Qt::black);
        // Header band.
        p_.setFont(font(14, true));
        p_.drawText(QRectF(0, 0, width_, mm(8)), Qt::AlignRight | Qt::AlignVCenter, reportTitle());
        rule(mm(9.5));
        p_.setFont(font(9, false, true));
        p_.drawText(QRectF(0, mm(12), width_, mm(5)), Qt::AlignLeft | Qt::AlignVCenter,
            QCoreApplication::translate("InconsistencyReport", "Empresa: %1").arg(report_.empresa));
        p_.drawText(QRectF(0, mm(17.5), width_, mm(5)), Qt::AlignLeft | Qt::AlignVCenter,
            QCoreApplication::translate("InconsistencyReport", "Período: %1").arg(report_.periodo));
        rule(mm(31));
        p_.setFont(font(8));
        for (int c = 0; c < kColumns; ++c) {
            // A column with width 0 (Descrição) runs to the right edge of the printable area.
            const double w = kReportColumns[c].width > 0 ? mm(kReportColumns[c].width)
                                                         : width_ - mm(kReportColumns[c].x);
            p_.drawText(QRectF(mm(kReportColumns[c].x), mm(31.5), w, mm(5)),
                (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                inconsistencyCaption(c));
        }
        rule(mm(37));
        y_ = mm(kHeaderHeight);
    }

    // The footer uses the last 9 mm of the printable area. One band holds three texts: product on
    // the left, issue time in the centre, page number on the right.
    void finishPage()
    {
        // Footer band at the bottom of the printable area.
        const double top = height_ - mm(kFooterHeight);
        rule(top + mm(1));
        p_.setFont(font(9));
        const QRectF band(0, top + mm(2), width_, mm(6));
        p_.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, productCaption());
        p_.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter,
            QCoreApplication::translate("InconsistencyReport", "Emissão: %1")
                .arg(report_.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
        p_.drawText(
            band, Qt::AlignRight | Qt::AlignVCenter, QCoreApplication::translate("InconsistencyReport", "Pag.: %1").arg(page_));
    }

    // The order matters. The footer is drawn with the current page number, then the printer moves
    // to a new page, then startPage raises the number.
    void newPage()
    {
        finishPage();
        printer_.newPage();
        startPage();
    }

    QPrinter& printer_;
    QPainter& p_;
    const InconsistencyReport& report_;
    double width_ = 0, height_ = 0, y_ = 0;
    int page_ = 0;
};

} // namespace

// ---- report -------------------------------------------------------------------------------

int InconsistencyReport::print(QPrinter& printer) const
{
    // The bottom margin of 19.05 mm is larger than the others; all of these settings replace what
    // the caller set on the printer.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter);
    printer.setDocName(reportTitle());
    QPainter painter;
    // begin can fail, for example when the PDF file cannot be written; the error is thrown before
    // any page is drawn.
    if (!painter.begin(&printer))
        throw app::Error(QCoreApplication::translate("InconsistencyReport", "Não foi possível iniciar a impressão do relatório."));
    ReportPainter pages(printer, painter, *this);
    const int count = pages.run();
    // end finishes the output, and its failure is reported as an error as well.
    if (!painter.end())
        throw app::Error(QCoreApplication::translate("InconsistencyReport", "Não foi possível concluir a impressão do relatório."));
    return count;
}
