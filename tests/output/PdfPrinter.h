#pragma once
// Makes the current printer a PDF file, and reads back the text that landed on it.
#include "platform/SystemPrinter.h"

#include <QPrinter>
#include <QProcess>
#include <QString>

inline void usePdfPrinter(const QString& pdfPath)
{
    SystemPrinter::setPrinterFactory([pdfPath] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdfPath);
        return p;
    });
}

inline void useNoPrinter()
{
    SystemPrinter::setPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
}

// Text of the PDF, page breaks as form feeds; empty when the file is missing.
inline QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdfPath, QStringLiteral("-") });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
