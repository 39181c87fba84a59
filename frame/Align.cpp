/*
 * Docks child widgets to the edges of their parent and keeps them docked as sizes and visibility
 * change. SetAlign() stores the alignment as a dynamic property on the child and makes sure the
 * parent carries one event filter, which also watches that child. The filter turns resize, show,
 * hide and layout events into calls of Realign(), which reads the properties back and hands out
 * the parent's contents rectangle piece by piece.
 */
#include "frame/Align.h"

#include <QEvent>
#include <QPointer>

namespace {

const char* const AlignProperty = "uchebnikAlign";

class AlignFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Size and layout events count only from the parent, show and hide only from a child. The
        // filter returns false throughout, so the widgets still handle these events themselves.
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            if (watched == parent())
                Realign(static_cast<QWidget*>(watched));
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (watched != parent())
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->parentWidget())
                    Realign(w->parentWidget());
            break;
        default:
            break;
        }
        return false;
    }
};

AlignFilter* filterOf(QWidget* parent)
{
    // One filter serves all aligned children of a parent and is owned by it. The class has no
    // Q_OBJECT, hence dynamic_cast instead of qobject_cast.
    for (QObject* o : parent->children())
        if (auto* f = dynamic_cast<AlignFilter*>(o))
            return f;
    auto* f = new AlignFilter(parent);
    parent->installEventFilter(f);
    return f;
}

} // namespace

void SetAlign(QWidget* child, TAlign align)
{
    child->setProperty(AlignProperty, static_cast<int>(align));
    if (QWidget* parent = child->parentWidget()) {
        AlignFilter* f = filterOf(parent);
        child->removeEventFilter(f);
        child->installEventFilter(f);
        Realign(parent);
    }
}

TAlign GetAlign(const QWidget* child)
{
    const QVariant v = child->property(AlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void Realign(QWidget* parent)
{
    QRect r = parent->contentsRect();
    QList<QWidget*> kids;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && GetAlign(w) != TAlign::alNone)
            kids << w;
    // isHidden() rather than isVisible(), so children are also placed while the parent itself is
    // not yet shown.
    const auto visible = [](QWidget* w) { return !w->isHidden(); };
    for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (QWidget* w : kids) {
            if (GetAlign(w) != pass || !visible(w))
                continue;
            switch (pass) {
            case TAlign::alTop:
                w->setGeometry(r.left(), r.top(), r.width(), w->height());
                r.setTop(r.top() + w->height());
                break;
            case TAlign::alBottom:
                // QRect's bottom() is top + height - 1. With r covering 0 to 99 and a child 20
                // high, the child goes to y = 80 and r then ends at 79.
                w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case TAlign::alLeft:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case TAlign::alRight:
                w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            case TAlign::alClient:
                // Docked children may have used up more than the parent has, which leaves a
                // negative size; it is clamped to 0.
                w->setGeometry(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
                break;
            case TAlign::alNone:
                break;
            }
        }
    }
}
