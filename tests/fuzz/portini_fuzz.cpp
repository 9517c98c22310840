// The PORT.INI reader over any file content: only the first line counts, its first 7 bytes are
// skipped, the rest in the single-byte code page without blanks and control characters at
// either end is the port name; what WritePortName writes reads back as the name written.
#include "output/PrinterTransport.h"
#include "output/U_PortaImpressao.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = PortNameFromIni(content);

    qsizetype line = 0;
    while (line < content.size() && content.at(line) != '\r' && content.at(line) != '\n')
        ++line;
    FUZZ_CHECK(name.size() <= std::max<qsizetype>(0, line - 7));
    FUZZ_CHECK(!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')));
    if (!name.isEmpty()) {
        FUZZ_CHECK(name.front().unicode() > 0x20 && name.back().unicode() > 0x20);
        // The name is a piece of the line's text.
        FUZZ_CHECK(output::fromAnsi(content.left(line)).contains(name));
    }
    // Written as WritePortName writes it, the name reads back unchanged.
    FUZZ_CHECK(PortNameFromIni("[PORTA] " + output::toAnsi(name)) == name);
    return 0;
}
