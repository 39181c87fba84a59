// The alias file's parser: sections, parameter lines, the PATH line first.
#include "FuzzTarget.h"

#include "core/Errors.h"
#include "data/Session.h"

// Parses arbitrary bytes, decoded as UTF-8, as an alias file and checks that the resulting lines
// are well formed and that a PATH line, if present, leads them. An EDatabaseError is accepted if
// it names the file; other exceptions escape and end the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QStringList lines = aliases::ParseParams(text, QStringLiteral("ZUR_MELA"), QStringLiteral("aliases.ini"));
        bool anyPath = false;
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Rejects a line without "=" (-1) and one with an empty name, as "=x" (0).
            UC_FUZZ_CHECK(eq > 0);
            UC_FUZZ_CHECK(line.left(eq) == line.left(eq).trimmed());
            anyPath = anyPath || line.startsWith(QLatin1String("PATH="), Qt::CaseInsensitive);
        }
        // The content root comes from the first line.
        if (anyPath)
            UC_FUZZ_CHECK(lines.first().startsWith(QLatin1String("PATH="), Qt::CaseInsensitive));
    } catch (const EDatabaseError& e) {
        UC_FUZZ_CHECK(e.Message().contains(QLatin1String("aliases.ini")));
    }
    return 0;
}
