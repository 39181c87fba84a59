/*
 * Holds text lines and joins them on the first Text() after a change.
 */
#include "data/Strings.h"

void TStrings::Clear()
{
    lines_.clear();
    joined_ = false;
    emit changed();
}

void TStrings::Add(const QString& line)
{
    lines_.append(line);
    // Reset before the signal, so that a slot calling Text() gets the new lines.
    joined_ = false;
    emit changed();
}

QString TStrings::Text() const
{
    if (!joined_) {
        text_ = lines_.join(QLatin1Char('\n'));
        joined_ = true;
    }
    return text_;
}
