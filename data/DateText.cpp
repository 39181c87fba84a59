/*
 * Turns dates into text and back using one locale's short format with the year widened to four
 * digits. Writing and parsing both take the locale from the override, or else from the system, and
 * build the format the same way, which keeps the two directions in step.
 */
#include "data/DateText.h"

#include "core/SystemLocale.h"

#include <optional>

namespace {
// A function-local static is constructed on first use, so it is ready even when called during
// static initialisation. It is shared by the whole process and has no lock.
std::optional<QLocale>& Override()
{
    static std::optional<QLocale> locale;
    return locale;
}
} // namespace

QLocale DateTextLocale()
{
    return Override() ? *Override() : SystemLocale();
}

void SetDateTextLocale(const QLocale& locale)
{
    Override() = locale;
}

void ResetDateTextLocale()
{
    Override().reset();
}

QString DateFormatOf(const QLocale& locale)
{
    const QString in = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    // Two spare characters cover the usual growth from yy to yyyy.
    out.reserve(in.size() + 2);
    for (qsizetype i = 0; i < in.size();) {
        const QChar c = in[i];
        // Letters inside quotes are literal, so a y there must not be widened: d MMM 'year' yy
        // becomes d MMM 'year' yyyy. An unclosed quote runs to the end of the format.
        if (c == QLatin1Char('\'')) { // quoted text: copied as it is, '' included
            qsizetype j = i + 1;
            while (j < in.size()) {
                if (in[j] == QLatin1Char('\'')) {
                    if (j + 1 < in.size() && in[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += in.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('y')) {
            qsizetype j = i;
            while (j < in.size() && in[j] == QLatin1Char('y'))
                ++j;
            // a two-digit year would read 2026 back as 1926
            out += QStringLiteral("yyyy");
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString DateFormat()
{
    return DateFormatOf(DateTextLocale());
}

QString DateText(const QDate& date)
{
    const QLocale locale = DateTextLocale();
    return locale.toString(date, DateFormatOf(locale));
}

QDate ParseDateText(const QString& text)
{
    const QLocale locale = DateTextLocale();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    return locale.toDate(t, DateFormatOf(locale));
}
