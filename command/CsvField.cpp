#include "command/CsvField.h"

QString CsvField(const QString& text)
{
    // Names and questions come from students: a cell a spreadsheet would run as a formula
    // gets a quote mark in front, which shows it as text.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.front());
    const bool quote = formula || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString s = text;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (formula)
        s.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
