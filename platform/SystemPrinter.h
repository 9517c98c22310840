#pragma once
// The current printer used as a text printer: open starts one print job, every line of text
// written is printed as one line on the page, a new page starts when the page is full, and
// close ends the job.
//
// Thread contract: any thread (Qt paints on printers outside the UI thread); one instance
// belongs to one thread.
#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

class SystemPrinter {
public:
    SystemPrinter();
    ~SystemPrinter(); // ends an open job
    SystemPrinter(const SystemPrinter&) = delete;
    SystemPrinter& operator=(const SystemPrinter&) = delete;

    // Chooses the current printer; false when the system has none.
    bool select();
    // Starts the print job.
    bool open(const QString& jobTitle);
    // Prints text: CR LF, LF or CR end a line; text after the last line end waits for more
    // text or for close.
    bool write(const QString& text);
    // Prints what is left of the last line and ends the job.
    bool close();
    bool isOpen() const;

    // Which QPrinter stands for the current printer. Tests hand over a PDF printer; nullptr
    // restores the system's default printer. The factory returns nullptr when there is none.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);

private:
    void printLine(const QString& line);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString pending_;
    bool lastWasCr_ = false;
    int y_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int pageHeight_ = 0;
};
