/*
 * Derives the state a screen reader hears for each question number from the colour of its label.
 * The filter on Panel1 hooks children as they are added, so it has to be in place before the
 * labels are; a palette change on a hooked child then runs Refresh over the whole strip.
 */
#include "forms/QuestionStates.h"

#include "frame/Controls.h"
#include "forms/tes1.h"

#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QTimer>

TQuestionStates::TQuestionStates(Ttes* window) : QObject(window), tes_(window)
{
    tes_->Panel1->installEventFilter(this);
}

QString TQuestionStates::StateOf(const QLabel* label, int slot)
{
    const QColor c = FontColor(label);
    // Black alone is ambiguous, so the slot decides: with CurrentQuestion 3, a black label 3 is
    // current and a black label 4 is unanswered.
    if (c == QColor(255, 255, 0) || (c == QColor(0, 0, 0) && slot == tes1::CurrentQuestion))
        return QStringLiteral("текущий вопрос");
    if (c == QColor(0, 0, 255))
        return QStringLiteral("ответ выбран");
    return QStringLiteral("без ответа");
}

void TQuestionStates::Refresh()
{
    for (int i = 1; i <= 25; ++i) {
        QLabel* l = tes_->NumberLabels[i];
        if (!l)
            continue;
        const QString name = QStringLiteral("Вопрос %1").arg(i);
        if (l->accessibleName() != name)
            l->setAccessibleName(name);
        const QString state = StateOf(l, i);
        // Compared first, so a pass over all labels announces only those whose state moved.
        if (l->accessibleDescription() != state)
            l->setAccessibleDescription(state); // sends the description-changed event
    }
}

bool TQuestionStates::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ChildAdded && watched == tes_->Panel1) {
        // The child may still be under construction when this event arrives, so it is handled only
        // as a QObject.
        static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
    } else if (e->type() == QEvent::PaletteChange && watched != tes_->Panel1) {
        // At once, and once more when the handler that coloured the label is done: the
        // slot on display may change after the colours (set-up colours before it moves).
        Refresh();
        // Many colour changes in one handler share a single delayed pass.
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                Refresh();
            });
        }
    }
    return QObject::eventFilter(watched, e);
}
