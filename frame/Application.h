#pragma once

#include "core/Errors.h"
#include "frame/MessageBoxes.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TForm;

// The application object: title, message boxes, default error handler, the window set
// and the ways the program ends. One exists per process, reachable as `Application`.
class TApplication final : public QObject {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    QString Title;
    // The application icon (an open book), in the sizes 16, 24, 32, 48, 64, 72 and 128;
    // set for every window of the program when the application object is made.
    static QIcon Icon();
    // One size of the icon's picture; the package's icon files are drawn by it too.
    static QImage IconImage(int size);

    // Creates a form, owned by the application; the first one created is the main form.
    template <class T, class... Args>
    T* CreateForm(Args&&... args)
    {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = form.get();
        adopt(std::move(form));
        return raw;
    }
    TForm* MainForm() const;
    std::vector<TForm*> Forms() const;

    // Boxes.
    void ShowMessage(const QString& text);
    bool Confirm(const QString& text);
    // The default error handler: error icon, the error's text, a period added when the
    // last character sorts after ".".
    void HandleException(const std::exception& e);
    static QString ErrorText(const QString& message);
    void ShowFatal(const QString& text);
    // The sign that the program waits (for a lock held by another copy of it): the wait
    // cursor, shown at once and taken back when the program next attends to its events.
    void ShowWaiting();
    // Inside a wait on the store: serves paint requests only (the windows repaint, and no
    // handler of the program runs).
    void ServePaintRequests();
    // Runs `work` on a helper thread and returns when it is done, rethrowing what it threw.
    // Meanwhile this thread answers the window system (the windows repaint, the window
    // manager's pings are answered) and runs no handler of the program: the user's input
    // and timers wait and come afterwards in their order, activation and resizing are held
    // (EventWait). Queued calls still arrive (a zero-interval single shot is one): none
    // of them reaches a window's handler. For work too long to keep the windows still:
    // `work` touches no window and no object of this thread.
    void RunAside(const std::function<void()>& work);

    IMessageBoxes& Boxes() { return *boxes_; }
    void SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes);

    // The immediate end: hides every window without running a close handler, runs the
    // shutdown hooks (database closed), asks the end handler to end the process with
    // exit code 0, then unwinds the calling handler. Never returns.
    [[noreturn]] void Terminate();
    // The normal end: the main window was closed, the message loop ends.
    void EndMessageLoop();
    bool Ending() const { return ending_; }
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }

    // How the process actually ends; the default quits the message loop. Tests replace it.
    void SetEndHandler(std::function<void(int)> handler) { endHandler_ = std::move(handler); }
    // Run when the program ends (the database layer closes its connections here).
    void AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    // Shows the main window and runs the message loop; afterwards destroys the windows.
    int Run();
    // Destroys every form (reverse order of creation) and runs the shutdown hooks once.
    void DestroyForms();

private:
    void adopt(std::unique_ptr<TForm> form);
    void runShutdownHooks();

    std::vector<std::unique_ptr<TForm>> forms_;
    std::unique_ptr<IMessageBoxes> boxes_;
    std::function<void(int)> endHandler_;
    std::vector<std::function<void()>> shutdownHooks_;
    bool ending_ = false;
    bool ended_ = false;
    bool hooksRun_ = false;
    int exitCode_ = 0;
};

extern TApplication* Application;
