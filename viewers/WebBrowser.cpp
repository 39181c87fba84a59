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

QString contentRoot; // local folder

// Starts the engine for every page view once the program's first window is on screen,
// so that the engine never delays that window.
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
        if (started_) {
            // Created after the start: the view comes right away, before any handler can use it.
            QTimer::singleShot(0, b, [b] { b->EnsureView(); });
            return;
        }
        pending_.emplace_back(b);
    }
    bool Started() const { return started_; }
    // True once the program has shown a window: from then on views are made on demand.
    bool WindowShown() const { return scheduled_ || fallbackArmed_; }

    void Start()
    {
        if (started_)
            return;
        scheduled_ = true;
        started_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        std::vector<QPointer<TWebBrowser>> all;
        all.swap(pending_);
        for (const auto& b : all)
            if (b)
                b->EnsureView();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!started_ && !scheduled_) {
            // The first exposed top-level window: start once it has been painted.
            if (e->type() == QEvent::Expose) {
                auto* w = qobject_cast<QWindow*>(watched);
                if (w && w->isTopLevel() && w->isExposed()) {
                    scheduled_ = true;
                    QTimer::singleShot(0, this, [this] { Start(); });
                }
            } else if (e->type() == QEvent::Show && watched->isWidgetType()) {
                // A platform that never exposes the window must not keep the views away.
                if (!fallbackArmed_ && static_cast<QWidget*>(watched)->isWindow()) {
                    fallbackArmed_ = true;
                    QTimer::singleShot(1000, this, [this] { Start(); });
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    EngineStarter() { QCoreApplication::instance()->installEventFilter(this); }

    std::vector<QPointer<TWebBrowser>> pending_;
    bool started_ = false;
    bool scheduled_ = false;
    bool fallbackArmed_ = false;
};

} // namespace

void TWebBrowser::SetContentRoot(const QString& coursePath)
{
    contentRoot = coursePath.isEmpty() ? QString() : QFileInfo(paths::LocalPath(coursePath)).absoluteFilePath();
}

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EngineStarter::Instance().Add(this);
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
        PageEngine()->Load(view_, lastLocal_, unshown_);
    }
    else if (EngineStarter::Instance().WindowShown()) {
        EngineStarter::Instance().Start();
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
        EngineStarter::Instance().Start();
        EnsureView();
    }
    QWidget::showEvent(e);
}
