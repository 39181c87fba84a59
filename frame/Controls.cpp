/*
 * Provides a framed panel with a centred caption, and helpers that set up fonts, labels and text
 * colours. The panel's setters store their value first; border changes then go through
 * applyFrame(), while a new caption asks for a repaint.
 */
#include "frame/Controls.h"

#include <QPainter>
#include <QPalette>

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    applyFrame();
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevel_ = bevel;
    applyFrame();
}

void TPanel::SetSingleBorder(bool on)
{
    singleBorder_ = on;
    applyFrame();
}

void TPanel::applyFrame()
{
    // The single border wins over any bevel; the bevel is kept and shows again once the border is
    // switched off.
    if (singleBorder_)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (bevel_ == TBevelCut::bvNone)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(QFrame::Panel | (bevel_ == TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(1);
}

void TPanel::paintEvent(QPaintEvent* e)
{
    // The frame is painted first so that the caption lies on top of it.
    QFrame::paintEvent(e);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

QFont DesignFont(int pixelHeight, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* l = new QLabel(caption, parent);
    // The font must be set before adjustSize() below, which measures the text with it.
    l->setFont(parent->font());
    if (width > 0 && height > 0)
        l->setGeometry(left, top, width, height);
    else {
        l->move(left, top);
        l->adjustSize();
    }
    return l;
}

void SetFontColor(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    // Labels draw with WindowText, input fields with Text; setting both lets one call serve either
    // kind. FontColor() reads back WindowText.
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

QColor FontColor(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}
