#include "frame/MessageBoxes.h"

#include "frame/Form.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// The program's active window as tracked, which may not be mapped yet when a handler
// inside Show() fails; the window system's idea of it lags behind. A box stays with it
// (transient for it) so that closing the box gives the keyboard back to that window.
QWidget* boxParent()
{
    if (TForm* form = TForm::ActiveForm(); form && form->isVisible())
        return form;
    return QApplication::activeWindow();
}

// Above every window of the program, the video window that stays on top included; the
// window manager gives a new box of the active window the keyboard.
int run(QMessageBox& box)
{
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec();
}
} // namespace

void QtMessageBoxes::Message(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, boxParent());
    run(box);
}

void QtMessageBoxes::Error(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, boxParent());
    run(box);
}

bool QtMessageBoxes::Confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return run(box) == QMessageBox::Yes;
}

void QtMessageBoxes::Fatal(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    run(box);
}

void RecordingMessageBoxes::Message(const QString& caption, const QString& text)
{
    boxes.push_back({Kind::Message, caption, text});
}

void RecordingMessageBoxes::Error(const QString& caption, const QString& text)
{
    boxes.push_back({Kind::Error, caption, text});
}

bool RecordingMessageBoxes::Confirm(const QString& text)
{
    boxes.push_back({Kind::Confirm, QStringLiteral("Confirm"), text});
    if (answers.empty())
        return DefaultAnswer;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

void RecordingMessageBoxes::Fatal(const QString& caption, const QString& text)
{
    boxes.push_back({Kind::Fatal, caption, text});
}

QStringList RecordingMessageBoxes::texts(Kind kind) const
{
    QStringList out;
    for (const Box& b : boxes)
        if (b.kind == kind)
            out << b.text;
    return out;
}
