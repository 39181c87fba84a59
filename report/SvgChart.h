#pragma once

#include <QList>
#include <QString>

// Text for HTML and SVG, in element content and in double-quoted attributes alike:
// markup characters escaped, characters that XML does not allow replaced with U+FFFD.
QString XmlEscaped(const QString& text);

// A bar chart drawn as inline SVG: no script, no font or file from outside. Each bar
// carries its value as text too (above the bar, or in its tooltip when bars are narrow)
// and as data attributes, so the chart reads without colour and can be checked.
class SvgBarChart {
public:
    struct Bar {
        QString label;    // under the bar; may be empty
        int value = 0;
        QString cssClass; // fill, from the page's style sheet
        QString key;      // value of the data-key attribute, e.g. the grade or the day
    };

    explicit SvgBarChart(QString title) : title_(std::move(title)) {}
    void Add(const Bar& bar) { bars_.append(bar); }
    const QList<Bar>& Bars() const { return bars_; }
    // What the bars stand for (under the labels) and what their height counts (above the scale).
    void SetAxes(QString x, QString y)
    {
        xTitle_ = std::move(x);
        yTitle_ = std::move(y);
    }

    // The <svg> element, `width` × `height` user units, scaled to its box by the page.
    QString ToSvg(int width, int height) const;

private:
    QString title_;
    QString xTitle_, yTitle_;
    QList<Bar> bars_;
};
