#pragma once

#include <QObject>

class QKeyEvent;
class QLabel;
class QWidget;
class Ttes;

// The test by keyboard, wherever the focus is in the test window except inside an
// editable field of a page: Ctrl+Right/Left (and Ctrl+PageDown/PageUp) act as a click on
// the next/previous slot's label, the letters A to E (by their place on the keyboard) and
// the digits 1 to 5 as a click on that letter's radio button. The number labels take the
// focus by Tab and are clicked by Space or Enter; Enter on "Сдать анкету" presses it.
// Nothing else changes: no shortcut is taken from the page view.
class TTestKeys : public QObject {
    Q_OBJECT
public:
    explicit TTestKeys(Ttes* window);

    // The letter 1..5 (A..E) a key stands for, or 0. A Latin letter typed is that letter;
    // on a layout that types no Latin letter the key's place decides (the Latin letter
    // printed on it), from the native scan code of an evdev keyboard.
    static int LetterOf(const QKeyEvent& e);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool keyPress(QWidget* receiver, QKeyEvent* e);
    bool paintLabel(QLabel* label, QEvent* e);
    QLabel* numberLabel(QObject* o) const;
    Ttes* tes_;
    bool painting_ = false;
};
