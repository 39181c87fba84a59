#include "forms/TestKeys.h"

#include "core/Guard.h"
#include "frame/Controls.h"
#include "forms/tes1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace {

constexpr int SlotCount = 25;

// X keycodes (evdev + 8, as on X11 and Wayland) of the keys printed A, B, C, D, E.
constexpr quint32 LetterScanCodes[] = {38, 56, 54, 40, 26};

// An editable field of a page (or any text field) keeps its keys.
bool EditableFocus()
{
    const QWidget* w = QApplication::focusWidget();
    return w && w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
}

} // namespace

TTestKeys::TTestKeys(Ttes* window) : QObject(window), tes_(window)
{
    // The application's filter: the page view's own widgets get the keys first otherwise.
    qApp->installEventFilter(this);
}

int TTestKeys::LetterOf(const QKeyEvent& e)
{
    const QString text = e.text();
    if (text.size() == 1 && text.at(0).toUpper() >= QLatin1Char('A') && text.at(0).toUpper() <= QLatin1Char('Z')) {
        const char16_t c = text.at(0).toUpper().unicode();
        return c <= u'E' ? c - u'A' + 1 : 0;
    }
    if (e.key() >= Qt::Key_1 && e.key() <= Qt::Key_5)
        return e.key() - Qt::Key_1 + 1;
    // Only a key that types a letter of another script stands for its place.
    if (text.size() != 1 || !text.at(0).isLetter())
        return 0;
    const auto* at = std::find(std::begin(LetterScanCodes), std::end(LetterScanCodes), e.nativeScanCode());
    return at == std::end(LetterScanCodes) ? 0 : static_cast<int>(at - std::begin(LetterScanCodes)) + 1;
}

QLabel* TTestKeys::numberLabel(QObject* o) const
{
    for (int i = 1; i <= SlotCount; ++i)
        if (tes_->NumberLabels[i] && tes_->NumberLabels[i] == o)
            return tes_->NumberLabels[i];
    return nullptr;
}

bool TTestKeys::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window() == tes_)
                return keyPress(w, static_cast<QKeyEvent*>(e));
        }
        break;
    case QEvent::ChildAdded:
        // A number label takes the focus by Tab only: a click keeps its look.
        if (watched == tes_->Panel1)
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                w->setFocusPolicy(Qt::TabFocus);
        break;
    case QEvent::Paint:
        if (QLabel* l = numberLabel(watched); l && l->hasFocus() && !painting_)
            return paintLabel(l, e);
        break;
    default:
        break;
    }
    return false;
}

// The label as it paints itself, then the style's focus rectangle over it.
bool TTestKeys::paintLabel(QLabel* label, QEvent* e)
{
    painting_ = true;
    QCoreApplication::sendEvent(label, e);
    painting_ = false;
    QPainter p(label);
    QStyleOptionFocusRect o;
    o.initFrom(label);
    o.backgroundColor = label->palette().color(label->backgroundRole());
    label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, label);
    return true;
}

bool TTestKeys::keyPress(QWidget* receiver, QKeyEvent* e)
{
    if (tes_->Panel2->isHidden())
        return false; // no test in progress
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

    if (mods == Qt::NoModifier && (enter || key == Qt::Key_Space)) {
        if (QLabel* l = numberLabel(receiver)) {
            Guard([&] { tes_->Label1Click(l); });
            return true;
        }
        if (enter && receiver == tes_->Button2) {
            tes_->Button2->click();
            return true;
        }
        if (enter)
            return false;
    }

    if (EditableFocus())
        return false;

    if (mods == Qt::ControlModifier) {
        int step = 0;
        if (key == Qt::Key_Right || key == Qt::Key_PageDown)
            step = 1;
        else if (key == Qt::Key_Left || key == Qt::Key_PageUp)
            step = -1;
        if (!step)
            return false;
        if (tes_->GradeUnsaved)
            return true;
        const int slot = std::clamp(tes1::CurrentQuestion + step, 1, SlotCount);
        if (QLabel* l = tes_->NumberLabels[slot])
            Guard([&] { tes_->Label1Click(l); });
        return true;
    }

    if ((mods & ~Qt::ShiftModifier) != Qt::NoModifier)
        return false;
    const int letter = LetterOf(*e);
    if (!letter)
        return false;
    if (tes_->GradeUnsaved)
        return true;
    QRadioButton* const buttons[] = {tes_->RadioButton1, tes_->RadioButton2, tes_->RadioButton3, tes_->RadioButton4,
                                     tes_->RadioButton5};
    buttons[letter - 1]->click();
    return true;
}
