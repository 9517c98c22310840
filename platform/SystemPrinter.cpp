/*
 * Prints text on a QPrinter line by line through one QPainter. select gets the printer from the
 * test factory or the system default. open begins painting and measures the font, write cuts text
 * into lines, and close prints the unfinished line and ends the job. y_ grows by one line height
 * per line, and a new page starts when the next line would not fit.
 */
#include "platform/SystemPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>

namespace {

std::mutex factoryMutex;
SystemPrinter::PrinterFactory factory;

// A null QPrinterInfo means no default printer, so select returns false.
std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

SystemPrinter::SystemPrinter() = default;

SystemPrinter::~SystemPrinter()
{
    // Ends the job without printing pending_, the text no line end has closed.
    if (isOpen())
        painter_->end();
}

void SystemPrinter::setPrinterFactory(PrinterFactory f)
{
    std::lock_guard lock(factoryMutex);
    factory = std::move(f);
}

bool SystemPrinter::select()
{
    PrinterFactory f;
    {
        std::lock_guard lock(factoryMutex);
        f = factory;
    }
    printer_ = f ? f() : defaultPrinter();
    return printer_ != nullptr;
}

bool SystemPrinter::isOpen() const { return painter_ && painter_->isActive(); }

bool SystemPrinter::open(const QString& jobTitle)
{
    // Only one job at a time: open fails while a job is active.
    if (!printer_ || isOpen())
        return false;
    printer_->setDocName(jobTitle);
    printer_->setFullPage(false);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        return false;
    }
    // A fixed-pitch font keeps label text in its columns, as on a line printer.
    QFont font(QStringLiteral("Monospace"), 10);
    font.setStyleHint(QFont::TypeWriter);
    painter_->setFont(font);
    // Measured against the printer's own resolution, so heights are in the same device units as
    // the viewport.
    const QFontMetrics fm(painter_->font(), printer_.get());
    lineHeight_ = fm.lineSpacing();
    ascent_ = fm.ascent();
    pageHeight_ = painter_->viewport().height();
    y_ = 0;
    pending_.clear();
    lastWasCr_ = false;
    return true;
}

void SystemPrinter::printLine(const QString& line)
{
    // y_ > 0 means a line is already on the page, so a line taller than a page still prints on an
    // empty page instead of starting new pages forever.
    if (y_ > 0 && y_ + lineHeight_ > pageHeight_) {
        printer_->newPage();
        y_ = 0;
    }
    if (!line.isEmpty())
        painter_->drawText(0, y_ + ascent_, line);
    y_ += lineHeight_;
}

bool SystemPrinter::write(const QString& text)
{
    if (!isOpen())
        return false;
    for (const QChar c : text) {
        // An LF right after a CR prints nothing, since the CR already printed the line: "a\r\nb"
        // prints a at once and b on close.
        if (c == u'\n') {
            if (!lastWasCr_)
                printLine(pending_);
            pending_.clear();
            lastWasCr_ = false;
        } else if (c == u'\r') {
            printLine(pending_);
            pending_.clear();
            lastWasCr_ = true;
        } else {
            pending_ += c;
            lastWasCr_ = false;
        }
    }
    return true;
}

bool SystemPrinter::close()
{
    if (!isOpen())
        return false;
    if (!pending_.isEmpty())
        printLine(pending_);
    pending_.clear();
    // The painter's end result tells whether the job was finished.
    const bool ok = painter_->end();
    painter_.reset();
    return ok;
}
