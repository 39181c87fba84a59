#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class IMediaBackend;
class QEventLoop;
class QMediaPlayer;
class QVideoWidget;

enum class TMPBtnType { btPlay, btPause, btStop };

// What the device is doing, as the program sees it.
enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpPaused };

// The media player: a bar of Play / Pause / Stop buttons over one media device at a time.
// Keeps the device model the windows rely on: open or not, file name, video or not,
// natural size, one enabled flag per button; errors are EMCIDeviceError.
class TMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TMediaPlayer(QWidget* parent);
    ~TMediaPlayer() override;

    QString FileName;

    void Open();    // closes the open device first; waits (bounded) until loaded or failed
    void Play();    // rewinds at the end; raises "No MCI device open" with no device
    void Pause();   // toggle; nothing in other states; raises with no device
    void Stop();    // stops and keeps the position; raises with no device
    void Close();   // nothing when no device is open

    // The control the picture is drawn in; moves a playing picture at once.
    void SetDisplay(QWidget* display);
    QWidget* Display() const { return display_; }
    // Picture rectangle inside the display, read as left, top, width, height (the
    // QRect(x, y, w, h) form); width and height both 0 mean natural size. Ignored unless
    // a device with video is open.
    void SetDisplayRect(const QRect& r);
    // The same with the four numbers of the classic call: left, top, right, bottom,
    // where right and bottom give the picture's width and height (0, 0: natural size).
    void SetDisplayRect(int left, int top, int right, int bottom) { SetDisplayRect(QRect(left, top, right, bottom)); }
    QRect DisplayRect() const { return displayRect_; }

    // The bar's own flag: hiding neither stops nor closes the device.
    void SetVisible(bool on) { setVisible(on); }
    bool Visible() const { return !isHidden(); }

    // Device model, as read by the windows and tests.
    bool IsOpen() const;
    bool HasVideo() const;
    bool ButtonEnabled(TMPBtnType b) const;
    TMPModes Mode() const;
    QSize NaturalSize() const { return naturalSize_; }
    qint64 Position() const; // milliseconds

    // The bar: where each button is, and which one the space bar presses.
    QRect ButtonRect(TMPBtnType b) const;
    TMPBtnType FocusedButton() const { return focused_; }

    // The engine behind the device (tests count frames on its video sink), and the one
    // video widget that draws the picture; both null until the first Open. The engine
    // lives in a module of its own: only a caller that links it names its classes.
    template <class Player = QMediaPlayer>
    Player* Backend() const { return qobject_cast<Player*>(backendObject()); }
    template <class Video = QVideoWidget>
    Video* VideoWidget() const { return qobject_cast<Video*>(video_.data()); }

    // Raised when an enabled button is pressed (mouse or space bar), before its action;
    // leave DoDefault true to let the action follow.
    std::function<void(QObject* Sender, TMPBtnType Button, bool& DoDefault)> OnClick;
    // Raised when the device reports the end of playback (after the flags are updated).
    std::function<void()> OnNotify;

    QSize sizeHint() const override { return {85, 20}; }

    // How long Open waits for the medium at most.
    static constexpr int OpenTimeoutMs = 15000;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ensureBackend();
    QObject* backendObject() const;
    void backendStatus(int status);
    void backendError(const QString& text);
    void checkOpen() const;
    void press(TMPBtnType b);
    void setFlags(bool play, bool pause, bool stop);
    void placePicture();
    void parkPicture();
    void endOfMedia();
    int buttonAt(const QPoint& p) const;

    QPointer<QWidget> shownWatch_; // the window whose first show prepares the engine
    QPointer<QWidget> display_;
    QRect displayRect_;
    QMetaObject::Connection displayGone_;

    std::unique_ptr<IMediaBackend> backend_;
    QPointer<QWidget> video_;

    // While Open waits for the medium.
    struct OpenWait {
        QEventLoop* loop = nullptr;
        bool loaded = false;
        bool failed = false;
        QString errorText;
    };
    OpenWait* openWait_ = nullptr;

    bool open_ = false;
    bool hasVideo_ = false;
    bool atEnd_ = false;
    TMPModes mode_ = TMPModes::mpNotReady;
    QSize naturalSize_;
    std::array<bool, 3> enabled_{false, false, false};

    TMPBtnType focused_ = TMPBtnType::btPlay;
    int pressed_ = -1;   // button held down by the mouse
    bool pressedIn_ = false;
};
