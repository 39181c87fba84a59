#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QWebEngineView;

// What a page view shows in place of a file it cannot show (missing, a folder, refused
// by the engine): a short page of the program's own saying so, or an empty view.
enum class TUnshownFile { Notice, Empty };

// The page engine behind the page views. It lives in a module of its own that is loaded
// only when the first view is made: the engine's libraries alone cost the start of the
// program tens of milliseconds before the first window could show.
class IPageEngine {
public:
    virtual ~IPageEngine() = default;
    // Starts the engine itself (its browser side and helper processes), the longest single
    // step before the first view; CreateView does it too when it has not been done.
    virtual void Start() = 0;
    // A new engine view, child of `parent`, already loading `localFile` (a blank page
    // when empty).
    virtual QWidget* CreateView(QWidget* parent, const QString& localFile, TUnshownFile unshown) = 0;
    // Shows a local file in a view made by CreateView.
    virtual void Load(QWidget* view, const QString& localFile, TUnshownFile unshown) = 0;
    virtual QWebEngineView* AsView(QWidget* view) = 0;
    // The folder (local, canonical or not) outside which pages may load no file.
    virtual void SetContentRoot(const QString& localFolder) = 0;
    // The one file outside that folder that a view may show (empty: none).
    virtual void SetTitlePicture(const QString& localFile) = 0;
};

// The engine, its module loaded on the first call; null (reported once) when the module
// cannot be loaded.
IPageEngine* PageEngine();
// Why the module could not be loaded (empty when it was, or before the first try).
QString PageEngineError();
// Makes the GL context that the page views (and the video widget) share, once; the
// engine needs it before its libraries are loaded.
void MakeSharedGlContext();
// The same on a helper thread (creating it loads the GL driver); `done` is called on the
// GUI thread, from the event loop, once it is in place. A MakeSharedGlContext meanwhile
// waits for the helper.
void MakeSharedGlContextAside(std::function<void()> done);
// Loads the module's libraries on a thread of their own and then calls `done` on the GUI
// thread, from the event loop. The thread runs nothing but the system's loader: no
// handler and no object of the program. Calling PageEngine() meanwhile simply waits for
// the loader. Calls `done` at once when the module is loaded already.
void PreloadPageEngine(std::function<void()> done);

// The folders the engines' modules are looked for in, in order.
QStringList EngineModuleDirs();

// File name of the engine's module; the module exports this entry point.
#define UC_PAGE_ENGINE_MODULE "uc_pageengine"
#define UC_PAGE_ENGINE_ENTRY "uc_page_engine"
