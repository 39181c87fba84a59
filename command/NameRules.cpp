/*
 * Finds control characters in a name and makes them visible. HasControl is the test behind the
 * other two: RequirePrintable throws on a hit and quotes the name through Escaped, which keeps the
 * error message itself on one line.
 */
#include "command/NameRules.h"

#include "command/ToolError.h"

#include <algorithm>

namespace {

bool IsControl(QChar c)
{
    // Besides the ASCII and C1 controls this takes in U+2028 and U+2029, the line and paragraph
    // separators, which can also break a line.
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029;
}

} // namespace

bool NameRules::HasControl(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsControl);
}

void NameRules::RequirePrintable(const QString& text, const QString& what)
{
    if (HasControl(text))
        throw EUsageError(tr("The %1 \"%2\" holds a line break or another control character; a name must be one "
                             "line of printable text.")
                              .arg(what, Escaped(text)));
}

QString NameRules::Escaped(const QString& text)
{
    if (!HasControl(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            // U+0007 becomes \x07 and U+2028 becomes \x2028: two hex digits up to 0xff, four
            // above.
            if (IsControl(c))
                out += QStringLiteral("\\x%1").arg(int(c.unicode()), c.unicode() > 0xff ? 4 : 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}
