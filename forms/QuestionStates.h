#pragma once

#include <QObject>

class QLabel;
class Ttes;

// What the colours of the number strip tell, for a screen reader: each number label is
// named «Вопрос N» and described «текущий вопрос», «ответ выбран» or «без ответа»,
// kept current whenever a label's colour changes.
class TQuestionStates : public QObject {
    Q_OBJECT
public:
    explicit TQuestionStates(Ttes* window);

    // The description of slot `slot`'s label as its colour shows it now.
    static QString StateOf(const QLabel* label, int slot);
    // Names and describes every label of the strip again.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Ttes* tes_;
    bool queued_ = false;
};
