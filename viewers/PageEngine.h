#pragma once

#include <QString>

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
    // A new engine view, child of `parent`, already loading `localFile` (a blank page
    // when empty).
    virtual QWidget* CreateView(QWidget* parent, const QString& localFile, TUnshownFile unshown) = 0;
    // Shows a local file in a view made by CreateView.
    virtual void Load(QWidget* view, const QString& localFile, TUnshownFile unshown) = 0;
    virtual QWebEngineView* AsView(QWidget* view) = 0;
    // The folder (local, canonical or not) outside which pages may load no file.
    virtual void SetContentRoot(const QString& localFolder) = 0;
};

// The engine, its module loaded on the first call; null (reported once) when the module
// cannot be loaded.
IPageEngine* PageEngine();
// Why the module could not be loaded (empty when it was, or before the first try).
QString PageEngineError();

// File name of the engine's module; the module exports this entry point.
#define UC_PAGE_ENGINE_MODULE "uc_pageengine"
#define UC_PAGE_ENGINE_ENTRY "uc_page_engine"
