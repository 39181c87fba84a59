/*
 * Draws a bar chart as one SVG string, with text escaped for XML and coordinates written to one
 * decimal. ToSvg first derives the scale, the slot width and the label spacing from the bars, then
 * emits the frame and titles, and last each bar with its optional value and label. SVG's y axis
 * points down, so bar heights are subtracted from the baseline.
 */
#include "report/SvgChart.h"

#include <algorithm>
#include <cmath>

// Works in one pass, so the ampersand of an entity just written is not escaped again. Characters
// that XML 1.0 forbids even in escaped form become U+FFFD, which keeps the document parseable.
QString XmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default:
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                out += QChar(0xFFFD);
            else
                out += c;
        }
    }
    return out;
}

namespace {
// QString::number ignores the locale, so the separator is a point, as SVG requires; a decimal
// comma would break the coordinates.
QString Num(double v)
{
    return QString::number(v, 'f', 1);
}
} // namespace

QString SvgBarChart::ToSvg(int width, int height) const
{
    // At least 1, so an empty chart still draws its axes without dividing by zero.
    const int n = std::max<qsizetype>(1, bars_.size());
    int top = 0;
    for (const Bar& b : bars_)
        top = std::max(top, b.value);
    // Margins around the plot; an axis title adds 12 units to its side. The width must exceed 36
    // for slots to be positive.
    const double left = 30, right = 6, above = yTitle_.isEmpty() ? 16 : 28, below = xTitle_.isEmpty() ? 18 : 30;
    const double plotW = width - left - right, plotH = height - above - below;
    const double slot = plotW / n;
    // A bar or two (a one-day period) stays a bar, not a block across the chart.
    const double barW = std::clamp(slot * 0.75, 1.0, 40.0);
    // Values stand above the bars while there is room for them; else they are tooltips.
    const bool valuesShown = slot >= 14;
    // Labels under every k-th bar, so that they do not run into each other (10-unit type).
    qsizetype longest = 0;
    for (const Bar& b : bars_)
        longest = std::max(longest, b.label.size());
    // Takes 6.2 units per character plus an 8-unit gap. With 60 bars in a width of 600, a slot is
    // 564 / 60 = 9.4; five-character labels need 39, and 39 / 9.4 rounds up to every 5th bar. The
    // minimum of 1 keeps the modulo below valid.
    const int labelEvery = std::max(1, int(std::ceil((6.2 * longest + 8) / slot)));

    QString s;
    // The title is substituted last, so a percent sequence in it is not taken for a placeholder.
    s += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 %1 %2\" "
                        "width=\"%1\" height=\"%2\" role=\"img\" aria-label=\"%3\">")
             .arg(width)
             .arg(height)
             .arg(XmlEscaped(title_));
    s += QStringLiteral("<title>%1</title>").arg(XmlEscaped(title_));
    const double baseY = above + plotH;
    s += QStringLiteral("<line class=\"axis\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>")
             .arg(Num(left), Num(baseY), Num(left + plotW));
    s += QStringLiteral("<line class=\"axis\" x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>").arg(Num(left), Num(above), Num(baseY));
    s += QStringLiteral("<text class=\"scale\" x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
             .arg(Num(left - 4), Num(above + 4))
             .arg(top);
    s += QStringLiteral("<text class=\"scale\" x=\"%1\" y=\"%2\" text-anchor=\"end\">0</text>").arg(Num(left - 4), Num(baseY));
    if (!yTitle_.isEmpty())
        s += QStringLiteral("<text class=\"axis-title\" x=\"2\" y=\"10\" text-anchor=\"start\">%1</text>").arg(XmlEscaped(yTitle_));
    if (!xTitle_.isEmpty())
        s += QStringLiteral("<text class=\"axis-title\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                 .arg(Num(left + plotW / 2), Num(height - 3.0), XmlEscaped(xTitle_));
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        const Bar& b = bars_[i];
        // The tallest bar fills the plot and the rest are proportional: 5 against a top of 10 gets
        // half of plotH. When all values are zero, the bars are flat instead of dividing by zero.
        const double h = top > 0 ? plotH * b.value / top : 0;
        const double x = left + slot * i + (slot - barW) / 2;
        const double cx = left + slot * i + slot / 2;
        s += QStringLiteral("<rect class=\"bar %1\" data-key=\"%2\" data-value=\"%3\" x=\"%4\" y=\"%5\" width=\"%6\" "
                            "height=\"%7\"><title>%8: %3</title></rect>")
                 .arg(XmlEscaped(b.cssClass), XmlEscaped(b.key))
                 .arg(b.value)
                 .arg(Num(x), Num(baseY - h), Num(barW), Num(h), XmlEscaped(b.label));
        if (valuesShown)
            s += QStringLiteral("<text class=\"value\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                     .arg(Num(cx), Num(baseY - h - 3))
                     .arg(b.value);
        if (!b.label.isEmpty() && i % labelEvery == 0) {
            // Half a label is 3.1 units per character. Five characters centred at 590 would reach
            // 605.5 in a width of 600, so the label is right-aligned at 599 instead.
            const bool atEdge = cx + 3.1 * b.label.size() > width - 1; // kept inside the picture
            s += QStringLiteral("<text class=\"label\" x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>")
                     .arg(Num(atEdge ? width - 1 : cx), Num(baseY + 13), atEdge ? QStringLiteral("end") : QStringLiteral("middle"),
                          XmlEscaped(b.label));
        }
    }
    s += QStringLiteral("</svg>");
    return s;
}
