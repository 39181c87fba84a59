#include "frame/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QWidget* boxParent()
{
    return QApplication::activeWindow();
}
} // namespace

void QtMessageBoxes::Message(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, boxParent());
    box.exec();
}

void QtMessageBoxes::Error(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, boxParent());
    box.exec();
}

bool QtMessageBoxes::Confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::Fatal(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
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
