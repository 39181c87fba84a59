// The engine's module: everything that needs the web engine's libraries.
#include "viewers/LessonPage.h"
#include "viewers/PageEngine.h"
#include "viewers/PageRequestGuard.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

class Engine final : public IPageEngine {
public:
    void Start() override { QWebEngineProfile::defaultProfile(); }

    QWidget* CreateView(QWidget* parent, const QString& localFile, TUnshownFile unshown) override
    {
        auto* view = new QWebEngineView(parent);
        auto* page = new TLessonPage(view);
        page->setUrlRequestInterceptor(Guard());
        view->setPage(page);
        QWebEngineSettings* s = view->settings();
        // Old lesson pages often declare no charset and are written in windows-1251; the
        // page covers the main document, this the rest (frames, scripts, text files).
        s->setDefaultTextEncoding(QStringLiteral("windows-1251"));
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // A failed load shows the program's own page instead (TLessonPage).
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        // Every view loads something before its window is first shown: a view whose window
        // appears before its first load can crash next to a video widget under X.
        if (localFile.isEmpty())
            view->setUrl(QUrl(QStringLiteral("about:blank")));
        else
            Load(view, localFile, unshown);
        return view;
    }

    void Load(QWidget* view, const QString& localFile, TUnshownFile unshown) override
    {
        if (QWebEngineView* v = AsView(view))
            static_cast<TLessonPage*>(v->page())->LoadLocal(localFile, unshown);
    }

    QWebEngineView* AsView(QWidget* view) override { return qobject_cast<QWebEngineView*>(view); }

    void SetContentRoot(const QString& localFolder) override { TPageRequestGuard::SetContentRoot(localFolder); }
    void SetTitlePicture(const QString& localFile) override { TPageRequestGuard::SetTitlePicture(localFile); }

private:
    // One guard for every page; it lives as long as the module.
    static TPageRequestGuard* Guard()
    {
        static TPageRequestGuard guard(nullptr);
        return &guard;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT IPageEngine* uc_page_engine()
{
    static Engine engine;
    return &engine;
}
