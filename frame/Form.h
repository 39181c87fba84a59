#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The base of every window: Show/Hide, hide-on-close with the close handler's action,
// and the activation rule. `OnActivate` runs when the window becomes the program's
// active window: inside Show(), and on every return from another window of the program,
// but not on a return from another application or from a message box. The program's
// active window is tracked here, not taken from the window manager.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Visible, raised and activated; runs OnActivate before returning if this window was
    // not the program's active window.
    void Show();
    void Hide();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The client area, parent of the window's controls.
    QWidget* Client() const { return client_; }

    // Sets the outer size as designed; the client area gets what the frame leaves.
    void SetDesignedSize(int outerWidth, int outerHeight);
    void SetDesignedPlace(int left, int top) { move(left, top); }
    // The outer edges, frame included, in screen coordinates. Before the window manager
    // has framed a window just shown, the frame is not known yet: the place is taken again
    // once it is, so that the frame, not the client area, stands there.
    void SetLeft(int left);
    void SetTop(int top);
    // WindowState wsMaximized as designed: every showing of the hidden window maximises
    // it; the user may restore it while it is shown.
    void SetShownMaximized(bool on);
    // poDesktopCenter: centred on the desktop when first shown.
    void SetDesktopCenter(bool on) { desktopCenter_ = on; }
    void SetStayOnTop(bool on);

    // Events, as the window's definition wires them.
    std::function<void()> OnActivate;
    std::function<void(TCloseAction&)> OnClose;
    std::function<void()> OnResize;

    // The program's active window, as tracked (null when none).
    static TForm* ActiveForm();
    // Makes this the active window as a user's switch would (used when Qt reports it).
    void UserActivated();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void becomeActive();
    void placeFrame(QPoint topLeft);
    void maximise();

    QWidget* client_;
    bool desktopCenter_ = false;
    bool centred_ = false;
    bool shownMaximized_ = false;
    // A frame place asked for before the frame was known.
    std::optional<QPoint> pendingFrame_;
    static QPointer<TForm> active_;
};
