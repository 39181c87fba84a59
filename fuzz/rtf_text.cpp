// The RTF reader of memo fields, and the writer's round trip.
#include "FuzzTarget.h"

#include "data/RtfText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Memos reach the reader as text decoded from the table's code page: every byte value.
    const QString rtf = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    RtfToText(rtf);
    MemoText(rtf);
    // Any text the editor holds comes back from its RTF unchanged.
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    UC_FUZZ_CHECK(RtfToText(TextToRtf(text)) == text);
    return 0;
}
