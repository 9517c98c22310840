// The hexadecimal Unicode decoder of the classic and new-kind label fields (UTF-16 code units,
// low byte first, as digit pairs) over any column text: it stops at the first character that is
// not a hexadecimal digit and returns only whole code units; encoding its result again, in
// either letter case, gives the same text.
#include "shell/SharedRoutines.h"
#include "FuzzSupport.h"

namespace {
QByteArray encodeHex(const QString& text, bool upper)
{
    QByteArray hex;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char bytes[2] = { char(u & 0xFF), char(u >> 8) };
        hex += QByteArray(bytes, 2).toHex();
    }
    return upper ? hex.toUpper() : hex;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray hex(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeUnicodeHex(hex);
    FUZZ_CHECK(text.size() <= hex.size() / 4);
    const QByteArray again = encodeHex(text, false);
    // The decoded digits are a prefix of the input, in any letter case.
    FUZZ_CHECK(hex.left(again.size()).toLower() == again);
    FUZZ_CHECK(DecodeUnicodeHex(again) == text);
    FUZZ_CHECK(DecodeUnicodeHex(encodeHex(text, true)) == text);
    return 0;
}
