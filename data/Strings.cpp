#include "data/Strings.h"

void TStrings::Clear()
{
    lines_.clear();
    emit changed();
}

void TStrings::Add(const QString& line)
{
    lines_.append(line);
    emit changed();
}

QString TStrings::Text() const
{
    return lines_.join(QLatin1Char('\n'));
}
