#include "frame/Form.h"

#include "frame/Application.h"
#include "core/EventWait.h"
#include "core/Guard.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

QPointer<TForm> TForm::active_;

namespace {
// Activations the program asked for and the platform has not confirmed yet. Under a
// real window system they arrive late, possibly after the program has shown another
// window; such a late confirmation is not the user coming back.
struct PendingActivation {
    QPointer<TForm> form;
    QElapsedTimer since;
};
std::vector<PendingActivation>& pending()
{
    static std::vector<PendingActivation> list;
    return list;
}
// Confirmations come within milliseconds; a request the platform refused must not hide a
// real switch for long.
constexpr qint64 PendingLifeMs = 800;

void requestActivation(TForm* form)
{
    PendingActivation p{form, {}};
    p.since.start();
    pending().push_back(p);
}

// True when the platform's activation of `form` answers the program's own request.
bool confirmsRequest(TForm* form)
{
    auto& list = pending();
    std::erase_if(list, [](const PendingActivation& p) { return !p.form || p.since.elapsed() > PendingLifeMs; });
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].form == form) {
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return true;
        }
    }
    return false;
}

// The frame a window manager puts around a client area of a classic sizeable window.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 34;
} // namespace

TForm::TForm(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this))
{
    setCentralWidget(client_);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
}

TForm::~TForm()
{
    if (active_ == this)
        active_ = nullptr;
}

TForm* TForm::ActiveForm()
{
    return active_.data();
}

void TForm::SetDesignedSize(int outerWidth, int outerHeight)
{
    resize(std::max(1, outerWidth - FrameWidth), std::max(1, outerHeight - FrameHeight));
}

void TForm::SetStayOnTop(bool on)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TForm::SetShownMaximized(bool on)
{
    shownMaximized_ = on;
    if (on)
        maximise();
}

void TForm::maximise()
{
    const Qt::WindowStates state = (windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized;
    setWindowState(state);
    // The widget may hold the flag from before while its platform window, made or
    // withdrawn since, has lost it; a window manager maps by the platform window's state.
    if (QWindow* w = windowHandle())
        w->setWindowStates(state);
}

void TForm::SetLeft(int left)
{
    placeFrame(QPoint(left, frameGeometry().top()));
}

void TForm::SetTop(int top)
{
    placeFrame(QPoint(pendingFrame_ ? pendingFrame_->x() : frameGeometry().left(), top));
}

void TForm::placeFrame(QPoint topLeft)
{
    move(topLeft);
    const QWindow* w = windowHandle();
    if (isVisible() && w && w->frameMargins().isNull())
        pendingFrame_ = topLeft;
    else
        pendingFrame_.reset();
}

void TForm::Show()
{
    if (Application && Application->Ending())
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (shownMaximized_ && !isVisible())
        maximise();
    setVisible(true);
    raise();
    // The platform confirms only a change of its focus window.
    if (QGuiApplication::focusWindow() != windowHandle())
        requestActivation(this);
    activateWindow();
    becomeActive();
}

void TForm::Hide()
{
    hide();
    pendingFrame_.reset();
    if (active_ == this)
        active_ = nullptr;
}

void TForm::becomeActive()
{
    if (active_ == this)
        return;
    active_ = this;
    if (OnActivate)
        Guard([this] { OnActivate(); });
}

void TForm::UserActivated()
{
    if (!isVisible())
        return;
    if (confirmsRequest(this) && active_ && active_ != this && active_->isVisible())
        return; // the program has shown another window since it asked for this one
    becomeActive();
}

bool TForm::event(QEvent* e)
{
    if (pendingFrame_ && (e->type() == QEvent::Move || e->type() == QEvent::WindowActivate)) {
        // The window manager has framed the window: the frame goes where it was asked for.
        // A frameless window keeps the place it has.
        const QWindow* w = windowHandle();
        const QPoint place = *pendingFrame_;
        if (w && !w->frameMargins().isNull()) {
            pendingFrame_.reset();
            move(place);
        } else if (e->type() == QEvent::WindowActivate) {
            pendingFrame_.reset();
        }
    }
    if (e->type() == QEvent::WindowActivate && !(Application && Application->Ending())) {
        if (EventWait::Active())
            EventWait::Defer([self = QPointer<TForm>(this)] {
                // Only if it is still the active window once the wait is over.
                if (self && self->isActiveWindow())
                    self->UserActivated();
            });
        else
            UserActivated();
    }
    return QMainWindow::event(e);
}

void TForm::closeEvent(QCloseEvent* e)
{
    // Closing never destroys a window; the close handler may keep it open.
    e->ignore();
    if (Application && Application->Ending())
        return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        Guard([&] { OnClose(action); });
    if (Application && Application->Ending())
        return;
    switch (action) {
    case TCloseAction::caNone:
        return;
    case TCloseAction::caMinimize:
        showMinimized();
        return;
    case TCloseAction::caHide:
    case TCloseAction::caFree:
        Hide();
        break;
    }
    if (Application && Application->MainForm() == this)
        Application->EndMessageLoop();
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!OnResize || !isVisible())
        return;
    if (EventWait::Active())
        EventWait::Defer([self = QPointer<TForm>(this)] {
            if (self && self->OnResize && self->isVisible())
                Guard([&] { self->OnResize(); });
        });
    else
        Guard([this] { OnResize(); });
}

void TForm::showEvent(QShowEvent* e)
{
    if (desktopCenter_ && !centred_) {
        centred_ = true;
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect avail = s->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(avail.center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(e);
}
