#include "viewers/WebBrowser.h"

#include "core/Errors.h"
#include "core/Paths.h"
#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>

namespace {

QString contentRoot;  // local folder
QString titlePicture; // local file

// Starts the engine once the program's first window is on screen, so that the engine
// never delays that window, and then makes the views wanted up front. The work is cut in
// steps with the event loop between them, so the window goes on answering: the engine's
// libraries load on a loader thread, then the engine starts, then each view is made.
class EngineStarter final : public QObject {
public:
    static EngineStarter& Instance()
    {
        static EngineStarter* s = [] {
            auto* e = new EngineStarter;
            e->setParent(QCoreApplication::instance());
            return e;
        }();
        return *s;
    }

    void Add(TWebBrowser* b)
    {
        if (ready_) {
            // Wanted up front but made after the start: it comes right away, before any
            // handler can use it.
            QTimer::singleShot(0, b, [b] { b->EnsureView(); });
            return;
        }
        pending_.emplace_back(b);
    }
    // True once the program has shown a window: from then on views are made on demand.
    bool WindowShown() const { return scheduled_ || fallbackArmed_; }

    // A view is needed at once: the caller loads the engine on the spot; the views wanted
    // up front follow.
    void StartNow()
    {
        scheduled_ = true;
        if (begun_)
            return;
        begun_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { makeNext(); });
    }

private:
    void begin()
    {
        if (begun_)
            return;
        begun_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The shared GL context first, the libraries next, each in a step of its own and
        // both on helper threads.
        MakeSharedGlContextAside([this] {
            PreloadPageEngine([this] { QTimer::singleShot(0, this, [this] { startEngine(); }); });
        });
    }
    void startEngine()
    {
        if (IPageEngine* engine = PageEngine())
            engine->Start();
        QTimer::singleShot(0, this, [this] { makeNext(); });
    }
    void makeNext()
    {
        while (!pending_.empty() && !pending_.front())
            pending_.erase(pending_.begin());
        if (pending_.empty()) {
            ready_ = true;
            return;
        }
        QPointer<TWebBrowser> b = pending_.front();
        pending_.erase(pending_.begin());
        b->EnsureView();
        QTimer::singleShot(0, this, [this] { makeNext(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!begun_ && !scheduled_) {
            // The first exposed top-level window: start once it has been painted.
            if (e->type() == QEvent::Expose) {
                auto* w = qobject_cast<QWindow*>(watched);
                if (w && w->isTopLevel() && w->isExposed()) {
                    scheduled_ = true;
                    QTimer::singleShot(0, this, [this] { begin(); });
                }
            } else if (e->type() == QEvent::Show && watched->isWidgetType()) {
                // A platform that never exposes the window must not keep the views away.
                if (!fallbackArmed_ && static_cast<QWidget*>(watched)->isWindow()) {
                    fallbackArmed_ = true;
                    QTimer::singleShot(1000, this, [this] { begin(); });
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    EngineStarter() { QCoreApplication::instance()->installEventFilter(this); }

    std::vector<QPointer<TWebBrowser>> pending_; // wanted up front, not made yet
    bool begun_ = false;
    bool scheduled_ = false;
    bool fallbackArmed_ = false;
    bool ready_ = false; // the engine runs and every view wanted up front is made
};

} // namespace

void TWebBrowser::SetContentRoot(const QString& coursePath)
{
    contentRoot = coursePath.isEmpty() ? QString() : QFileInfo(paths::LocalPath(coursePath)).absoluteFilePath();
}

void TWebBrowser::SetTitlePicture(const QString& coursePath)
{
    titlePicture = coursePath.isEmpty() ? QString() : QFileInfo(paths::LocalPath(coursePath)).absoluteFilePath();
}

TWebBrowser::TWebBrowser(QWidget* parent, Making making) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EngineStarter& starter = EngineStarter::Instance(); // watches for the first window
    if (making == Making::UpFront)
        starter.Add(this);
}

TWebBrowser::~TWebBrowser() = default;

QWebEngineView* TWebBrowser::View() const
{
    IPageEngine* engine = view_ ? PageEngine() : nullptr;
    return engine ? engine->AsView(view_) : nullptr;
}

void TWebBrowser::EnsureView()
{
    if (view_)
        return;
    IPageEngine* engine = PageEngine();
    if (!engine)
        return;
    engine->SetContentRoot(contentRoot);
    engine->SetTitlePicture(titlePicture);
    view_ = engine->CreateView(this, lastLocal_, unshown_);
    layout()->addWidget(view_);
}

void TWebBrowser::Navigate(const QString& url, TUnshownFile unshown)
{
    lastPath_ = url;
    unshown_ = unshown;
    QString local = paths::LocalPath(url);
    if (!local.isEmpty())
        local = QFileInfo(local).absoluteFilePath();
    lastLocal_ = local;
    if (view_) {
        PageEngine()->SetContentRoot(contentRoot);
        PageEngine()->SetTitlePicture(titlePicture);
        PageEngine()->Load(view_, lastLocal_, unshown_);
    }
    else if (EngineStarter::Instance().WindowShown()) {
        EngineStarter::Instance().StartNow();
        EnsureView(); // loads lastLocal_
        // A broken installation is reported, not shown as an empty view.
        if (!view_)
            throw Exception(PageEngineError());
    }
}

void TWebBrowser::showEvent(QShowEvent* e)
{
    // A window with a page view is never on screen without its view.
    if (!view_) {
        EngineStarter::Instance().StartNow();
        const WId before = window()->internalWinId();
        EnsureView();
        // The engine's view needs a GL surface: a window made before it is made again,
        // before it is mapped, and the new platform window must get the window's state.
        if (window()->internalWinId() != before)
            if (QWindow* w = window()->windowHandle())
                w->setWindowStates(window()->windowState());
    }
    QWidget::showEvent(e);
}
