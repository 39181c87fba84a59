/*
 * Turns zoom keys pressed in a page view's window into a zoom factor on the engine's view inside
 * it. An application-wide event filter reads the key, Step picks the neighbouring factor, and
 * apply sets it and hooks loadFinished, so that reapply can restore it after a page load.
 */
#include "viewers/PageZoom.h"

#include "viewers/WebBrowser.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The factors the keys step through, as browsers offer them.
constexpr qreal Factors[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Must differ from the directions -1, 0 and 1.
constexpr int NoZoomKey = 2;

} // namespace

TPageZoom::TPageZoom(TWebBrowser* browser) : QObject(browser), browser_(browser)
{
    qApp->installEventFilter(this);
}

qreal TPageZoom::Step(qreal factor, int direction)
{
    if (direction == 0)
        return 1.0;
    if (direction > 0) {
        // The margin keeps a rounding error from finding the current entry again: 1.0 gives 1.1,
        // and 3.0 stays 3.0.
        const auto* next = std::upper_bound(std::begin(Factors), std::end(Factors), factor + 1e-6);
        return next == std::end(Factors) ? Factors[std::size(Factors) - 1] : *next;
    }
    // The entry before the first one not below the factor: 1.2 finds 1.25 and gives 1.1.
    const auto* at = std::lower_bound(std::begin(Factors), std::end(Factors), factor - 1e-6);
    return at == std::begin(Factors) ? Factors[0] : *(at - 1);
}

int TPageZoom::Direction(const QKeyEvent& e)
{
    // Shift is ignored because many layouts need it to type a plus; Alt or Meta still rules the
    // key out.
    const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::ControlModifier)
        return NoZoomKey;
    switch (e.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 1;
    case Qt::Key_Minus:
        return -1;
    case Qt::Key_0:
        return 0;
    default:
        return NoZoomKey;
    }
}

bool TPageZoom::eventFilter(QObject* watched, QEvent* e)
{
    // The filter also sees the key on its way through the QWindow; taking widgets only avoids
    // stepping twice.
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType() || !browser_)
        return false;
    if (static_cast<QWidget*>(watched)->window() != browser_->window() || !browser_->isVisible())
        return false;
    const int direction = Direction(*static_cast<QKeyEvent*>(e));
    if (direction == NoZoomKey)
        return false;
    factor_ = Step(factor_, direction);
    apply();
    return true;
}

// The engine's view inside the page view, reached by its properties and signals: the
// engine's libraries are linked by its module only.
QObject* TPageZoom::engineView() const
{
    if (!browser_)
        return nullptr;
    for (QWidget* w : browser_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->inherits("QWebEngineView"))
            return w;
    return nullptr;
}

void TPageZoom::apply()
{
    QObject* view = engineView();
    if (!view)
        return;
    view->setProperty("zoomFactor", factor_);
    // Every page the view shows later keeps the factor.
    if (connected_ != view) {
        // Connected once per view, or each key press would add another reapply per load.
        connected_ = view;
        connect(view, SIGNAL(loadFinished(bool)), this, SLOT(reapply()));
    }
}

void TPageZoom::reapply()
{
    if (QObject* view = engineView(); view && !qFuzzyCompare(view->property("zoomFactor").toReal(), factor_))
        view->setProperty("zoomFactor", factor_);
}
