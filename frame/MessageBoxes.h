#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Every modal box of the program goes through this interface, so that tests can record
// the boxes and answer the confirmations without blocking.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Plain message: captioned with the application title, no icon, one OK button.
    virtual void Message(const QString& caption, const QString& text) = 0;
    // The default error handler's report: error icon, caption the application title.
    virtual void Error(const QString& caption, const QString& text) = 0;
    // Yes/No confirmation with the question icon; true only for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // A fatal start-up error, reported before any window is shown.
    virtual void Fatal(const QString& caption, const QString& text) = 0;
};

// The real boxes (QMessageBox): each stays with the program's active window and stands above
// every window of the program, the video window that stays on top included.
class QtMessageBoxes final : public IMessageBoxes {
public:
    void Message(const QString& caption, const QString& text) override;
    void Error(const QString& caption, const QString& text) override;
    bool Confirm(const QString& text) override;
    void Fatal(const QString& caption, const QString& text) override;
};

// Records every box; confirmations take the queued answers in order, then DefaultAnswer.
class RecordingMessageBoxes final : public IMessageBoxes {
public:
    enum class Kind { Message, Error, Confirm, Fatal };
    struct Box {
        Kind kind;
        QString caption;
        QString text;
    };
    void Message(const QString& caption, const QString& text) override;
    void Error(const QString& caption, const QString& text) override;
    bool Confirm(const QString& text) override;
    void Fatal(const QString& caption, const QString& text) override;

    std::vector<Box> boxes;
    std::deque<bool> answers;
    bool DefaultAnswer = false;

    QStringList texts(Kind kind) const;
    void clear() { boxes.clear(); }
};
