#include "viewers/MediaPlayer.h"

#include "core/Errors.h"
#include "core/EventWait.h"
#include "core/Guard.h"
#include "core/Paths.h"

#include "viewers/MediaEngine.h"
#include "viewers/PageEngine.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int ButtonCount = 3;

int Index(TMPBtnType b)
{
    return static_cast<int>(b);
}

QString NoDevice()
{
    return QStringLiteral("No MCI device open");
}

// Lets the engine's queued reports arrive; the user's input waits.
void spin(int ms)
{
    const EventWait wait; // window handlers are held until the calling handler returns
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

constexpr int FailureDrainMs = 50;
constexpr int PrepareDelayMs = 1000;

} // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent)
{
    // The engine itself is made by the first Open: nothing heavy while windows are created.
    // It is prepared aside once the window holding the bar is first shown.
    setFocusPolicy(Qt::StrongFocus);
    resize(85, 20);
    shownWatch_ = window();
    shownWatch_->installEventFilter(this);
}

bool TMediaPlayer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == shownWatch_ && e->type() == QEvent::Show) {
        shownWatch_->removeEventFilter(this);
        shownWatch_ = nullptr;
        // Not at once: the window's first paint loads libraries on the GUI thread, each load
        // taking the system loader's lock, which the helper's loading holds for up to tens
        // of milliseconds per library.
        QTimer::singleShot(PrepareDelayMs, this, [] { PrepareMediaEngine(); });
    }
    return QWidget::eventFilter(watched, e);
}

TMediaPlayer::~TMediaPlayer()
{
    if (displayGone_)
        disconnect(displayGone_);
    if (backend_) {
        backend_->OnStatus = nullptr;
        backend_->OnError = nullptr;
    }
    if (backend_ && open_) {
        // As in Close: a paused pipeline goes at once, a playing one takes a third of a second.
        if (backend_->Playing()) {
            backend_->Pause();
            spin(0);
        }
        backend_->SetSource(QString());
    }
    if (backend_)
        backend_->DetachVideo();
    // The picture may live on a display that outlives the player.
    if (video_ && video_->parent() != this)
        delete video_.data();
    backend_.reset();
}

void TMediaPlayer::ensureBackend()
{
    if (backend_)
        return;
    // The page views' shared GL context comes before any context the media library makes
    // (it is there already once a page view has been made; the picture itself needs no GL).
    MakeSharedGlContext();
    // One video widget for the whole run: a second one in a process may get no frames.
    backend_.reset(CreateMediaBackend(this, display_ ? display_.data() : this));
    if (!backend_)
        throw EMCIDeviceError(MediaEngineError());
    video_ = backend_->Video();
    backend_->OnStatus = [this](IMediaBackend::Status s) { backendStatus(int(s)); };
    backend_->OnError = [this](const QString& text) { backendError(text); };
}

void TMediaPlayer::backendStatus(int status)
{
    const auto s = IMediaBackend::Status(status);
    if (openWait_ && s != IMediaBackend::Status::Other && s != IMediaBackend::Status::EndOfMedia) {
        (s == IMediaBackend::Status::Loaded ? openWait_->loaded : openWait_->failed) = true;
        if (openWait_->loop)
            openWait_->loop->quit();
    }
    if (s == IMediaBackend::Status::EndOfMedia)
        Guard([this] { endOfMedia(); });
}

void TMediaPlayer::backendError(const QString& text)
{
    if (!openWait_)
        return;
    // The first report names the cause; the engine's later ones only echo it.
    if (openWait_->errorText.isEmpty())
        openWait_->errorText = text;
    openWait_->failed = true;
    if (openWait_->loop)
        openWait_->loop->quit();
}

QObject* TMediaPlayer::backendObject() const
{
    return backend_ ? backend_->Player() : nullptr;
}

void TMediaPlayer::checkOpen() const
{
    if (!open_)
        throw EMCIDeviceError(NoDevice());
}

bool TMediaPlayer::IsOpen() const
{
    return open_;
}

bool TMediaPlayer::HasVideo() const
{
    return open_ && hasVideo_;
}

bool TMediaPlayer::ButtonEnabled(TMPBtnType b) const
{
    return enabled_[Index(b)];
}

TMPModes TMediaPlayer::Mode() const
{
    return open_ ? mode_ : TMPModes::mpNotReady;
}

qint64 TMediaPlayer::Position() const
{
    return open_ && backend_ ? backend_->Position() : 0;
}

void TMediaPlayer::setFlags(bool play, bool pause, bool stop)
{
    enabled_ = {play, pause, stop};
    update();
}

void TMediaPlayer::Open()
{
    Close();
    ensureBackend();

    QString local = paths::LocalPath(FileName);
    if (!local.isEmpty())
        local = QFileInfo(local).absoluteFilePath();

    OpenWait wait;
    QEventLoop loop;
    wait.loop = &loop;
    openWait_ = &wait;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);

    backend_->SetSource(local);
    if (local.isEmpty())
        wait.failed = true;
    if (!wait.loaded && !wait.failed) {
        const EventWait held; // window handlers are held until the calling handler returns
        bound.start(OpenTimeoutMs);
        // The wait is short; the user's input waits with it so no handler runs meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    openWait_ = nullptr;

    if (wait.failed || !wait.loaded) {
        QString errorText = wait.errorText;
        if (errorText.isEmpty())
            errorText = backend_->ErrorString();
        // The failed pipeline still has reports on their way; let them arrive now so
        // that they are not taken for the next file's.
        spin(FailureDrainMs);
        backend_->SetSource(QString());
        spin(0);
        throw EMCIDeviceError(errorText.isEmpty() ? QStringLiteral("Unknown error code") : errorText);
    }

    open_ = true;
    atEnd_ = false;
    mode_ = TMPModes::mpStopped;
    hasVideo_ = backend_->HasVideo();
    naturalSize_ = hasVideo_ ? backend_->NaturalSize() : QSize();
    displayRect_ = QRect(0, 0, 0, 0);
    placePicture();
    setFlags(true, false, false);
}

void TMediaPlayer::Play()
{
    checkOpen();
    const qint64 length = backend_->Duration();
    if (atEnd_ || (length > 0 && backend_->Position() >= length))
        backend_->SetPosition(0);
    atEnd_ = false;
    backend_->Play();
    mode_ = TMPModes::mpPlaying;
}

void TMediaPlayer::Pause()
{
    checkOpen();
    if (mode_ == TMPModes::mpPlaying) {
        backend_->Pause();
        mode_ = TMPModes::mpPaused;
    } else if (mode_ == TMPModes::mpPaused) {
        backend_->Play();
        mode_ = TMPModes::mpPlaying;
    }
}

void TMediaPlayer::Stop()
{
    checkOpen();
    // Stopping keeps the position: the engine's own stop would rewind.
    if (backend_->Playing())
        backend_->Pause();
    mode_ = TMPModes::mpStopped;
}

void TMediaPlayer::Close()
{
    if (!open_)
        return;
    open_ = false;
    hasVideo_ = false;
    atEnd_ = false;
    mode_ = TMPModes::mpNotReady;
    naturalSize_ = QSize();
    if (video_)
        video_->hide();
    // A playing video pipeline takes long to tear down (and the engine's stop() waits
    // the same); paused, with its last frame delivered, it goes at once.
    if (backend_->Playing()) {
        backend_->Pause();
        spin(0);
    }
    backend_->SetSource(QString());
    setFlags(false, false, false);
}

void TMediaPlayer::endOfMedia()
{
    if (!open_)
        return;
    atEnd_ = true;
    mode_ = TMPModes::mpStopped;
    setFlags(true, false, false);
    if (OnNotify)
        OnNotify();
}

void TMediaPlayer::SetDisplay(QWidget* display)
{
    if (display_ == display)
        return;
    if (displayGone_)
        disconnect(displayGone_);
    display_ = display;
    if (video_) {
        // The picture goes with the display, shown there at once if a video is open.
        video_->hide();
        video_->setParent(display ? display : this);
    }
    if (display) {
        // The picture must not die with a display that goes before the player.
        displayGone_ = connect(display, &QObject::destroyed, this, [this] { parkPicture(); });
    }
    placePicture();
}

void TMediaPlayer::SetDisplayRect(const QRect& r)
{
    if (!HasVideo())
        return;
    displayRect_ = r;
    placePicture();
}

void TMediaPlayer::placePicture()
{
    if (!video_)
        return;
    if (!HasVideo() || !display_) {
        // Hidden where it is: moving the picture between windows is done only when the
        // display changes.
        video_->hide();
        return;
    }
    QRect r = displayRect_;
    if (r.width() == 0 && r.height() == 0)
        r.setSize(naturalSize_.isValid() ? naturalSize_ : QSize(0, 0));
    if (video_->parentWidget() != display_)
        video_->setParent(display_);
    video_->setGeometry(r);
    video_->show();
    video_->raise();
}

// The display is going: the picture waits, hidden, in the bar.
void TMediaPlayer::parkPicture()
{
    if (!video_)
        return;
    video_->hide();
    if (video_->parentWidget() != this)
        video_->setParent(this);
}

// The button bar.

QRect TMediaPlayer::ButtonRect(TMPBtnType b) const
{
    const int i = Index(b);
    const int w = width();
    const int left = w * i / ButtonCount;
    const int right = w * (i + 1) / ButtonCount;
    return QRect(left, 0, right - left, height());
}

int TMediaPlayer::buttonAt(const QPoint& p) const
{
    for (int i = 0; i < ButtonCount; ++i)
        if (ButtonRect(static_cast<TMPBtnType>(i)).contains(p))
            return i;
    return -1;
}

void TMediaPlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto b = static_cast<TMPBtnType>(i);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = ButtonRect(b);
        opt.state = QStyle::State_Raised;
        if (enabled_[i])
            opt.state |= QStyle::State_Enabled;
        if (pressed_ == i && pressedIn_)
            opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        if (hasFocus() && focused_ == b)
            opt.state |= QStyle::State_HasFocus;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        if (hasFocus() && focused_ == b) {
            QStyleOptionFocusRect fr;
            fr.initFrom(this);
            fr.rect = opt.rect.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
        }

        const QColor ink = enabled_[i] ? QColor(0, 0, 0) : palette().color(QPalette::Disabled, QPalette::WindowText);
        const QPointF c = QRectF(opt.rect).center() + (opt.state & QStyle::State_Sunken ? QPointF(1, 1) : QPointF());
        const qreal s = std::min(opt.rect.width(), opt.rect.height()) * 0.22;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        switch (b) {
        case TMPBtnType::btPlay: {
            QPainterPath tri;
            tri.moveTo(c.x() - s * 0.8, c.y() - s);
            tri.lineTo(c.x() + s, c.y());
            tri.lineTo(c.x() - s * 0.8, c.y() + s);
            tri.closeSubpath();
            p.drawPath(tri);
            break;
        }
        case TMPBtnType::btPause:
            p.drawRect(QRectF(c.x() - s, c.y() - s, s * 0.7, 2 * s));
            p.drawRect(QRectF(c.x() + s * 0.3, c.y() - s, s * 0.7, 2 * s));
            break;
        case TMPBtnType::btStop:
            p.drawRect(QRectF(c.x() - s * 0.85, c.y() - s * 0.85, s * 1.7, s * 1.7));
            break;
        }
    }
}

void TMediaPlayer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    const int i = buttonAt(e->position().toPoint());
    if (i < 0 || !enabled_[i])
        return; // a disabled button raises nothing
    pressed_ = i;
    pressedIn_ = true;
    focused_ = static_cast<TMPBtnType>(i);
    update();
}

void TMediaPlayer::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_ < 0)
        return;
    const bool in = ButtonRect(static_cast<TMPBtnType>(pressed_)).contains(e->position().toPoint());
    if (in != pressedIn_) {
        pressedIn_ = in;
        update();
    }
}

void TMediaPlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || pressed_ < 0)
        return QWidget::mouseReleaseEvent(e);
    const int i = pressed_;
    const bool in = ButtonRect(static_cast<TMPBtnType>(i)).contains(e->position().toPoint());
    pressed_ = -1;
    pressedIn_ = false;
    update();
    if (in && enabled_[i])
        press(static_cast<TMPBtnType>(i));
}

void TMediaPlayer::keyPressEvent(QKeyEvent* e)
{
    const int i = Index(focused_);
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (i > 0)
            focused_ = static_cast<TMPBtnType>(i - 1);
        update();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (i < ButtonCount - 1)
            focused_ = static_cast<TMPBtnType>(i + 1);
        update();
        return;
    case Qt::Key_Space:
        // The space bar presses the focused button as it stands.
        if (!e->isAutoRepeat())
            press(focused_);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TMediaPlayer::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void TMediaPlayer::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void TMediaPlayer::press(TMPBtnType b)
{
    QPointer<TMediaPlayer> self(this);
    Guard([&] {
        bool doDefault = true;
        if (OnClick)
            OnClick(this, b, doDefault);
        if (!doDefault || !self)
            return;
        switch (b) {
        case TMPBtnType::btPlay:
            Play();
            setFlags(false, true, true);
            break;
        case TMPBtnType::btPause:
            Pause();
            setFlags(true, enabled_[Index(TMPBtnType::btPause)], enabled_[Index(TMPBtnType::btStop)]);
            break;
        case TMPBtnType::btStop:
            Stop();
            setFlags(true, false, false);
            break;
        }
    });
}
