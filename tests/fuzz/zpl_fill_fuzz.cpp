// The ZPL template filler of new-kind layouts over any template and column values (the values
// come from the layout's statement, i.e. from database rows the plant types in). The input is
// the template, then column name and value pairs, separated by byte 0x1F, all UTF-8.
// It must end promptly (values are not searched again for placeholders), stay within the label
// size bound (beyond it app::Error), and leave a template without columns unchanged. When every
// placeholder stands inside field data (^FD/^FV .. ^FS), the printer is told the same commands
// whatever the values hold: the values can neither end a field nor start a command.
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"
#include "FuzzSupport.h"

namespace {

const QChar kMarker(0x01);

struct Scan {
    QStringList commands; // as the printer reads them, field hexadecimal (^FH) left out
    bool markersInFields = true; // every kMarker stands in field data
};

// Reads a filled label as the printer does: outside field data every ^ or ~ starts a command;
// inside it, ^FS ends the field, any other ^ ends it too and starts a command, ~ starts a command.
// A command is its prefix and the next two characters, short of a following prefix (which
// starts a command of its own).
Scan scan(const QString& label)
{
    Scan r;
    bool inField = false;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == kMarker && !inField)
            r.markersInFields = false;
        if (c != QLatin1Char('^') && c != QLatin1Char('~'))
            continue;
        // A prefix right before another one starts no command of its own (the filler, too,
        // finds ^FD wherever it stands).
        if (i + 1 < label.size() && (label.at(i + 1) == QLatin1Char('^') || label.at(i + 1) == QLatin1Char('~')))
            continue;
        qsizetype length = 1;
        while (length < 3 && i + length < label.size() && label.at(i + length) != QLatin1Char('^')
            && label.at(i + length) != QLatin1Char('~'))
            ++length;
        const QString command = label.mid(i, length).toUpper();
        if (command.contains(kMarker))
            r.markersInFields = false; // a value completes a command of the template
        if (command != QLatin1String("^FH"))
            r.commands << command;
        if (c == QLatin1Char('^'))
            inField = command == QLatin1String("^FD") || command == QLatin1String("^FV");
        i += length - 1;
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x1f');
    const QString labelTemplate = QString::fromUtf8(parts.at(0));
    QList<QPair<QString, QString>> columns;
    for (qsizetype i = 1; i + 1 < parts.size(); i += 2)
        columns.append({ QString::fromUtf8(parts.at(i)), QString::fromUtf8(parts.at(i + 1)) });

    try {
        const QString filled = FillLabelTemplate(labelTemplate, columns);
        FUZZ_CHECK(filled.size() <= 8 * 1024 * 1024);
        if (columns.isEmpty())
            FUZZ_CHECK(filled == labelTemplate);
        // The same template with a harmless marker for every value: as text for the plain
        // placeholders, then as hexadecimal Unicode for the <<UNICODE ...>> ones.
        if (!labelTemplate.contains(kMarker)) {
            const auto markedWith = [&](const QString& marker) {
                QList<QPair<QString, QString>> marked = columns;
                for (auto& column : marked)
                    column.second = marker;
                return scan(FillLabelTemplate(labelTemplate, marked));
            };
            const Scan plain = markedWith(QString(kMarker));
            const Scan unicode = markedWith(QStringLiteral("0100"));
            if (plain.markersInFields && unicode.markersInFields)
                FUZZ_CHECK(scan(filled).commands == plain.commands);
        }
    } catch (const app::Error&) {
        // The size bound: a clear error, not a crash.
    }
    return 0;
}
