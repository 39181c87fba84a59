#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "viewers/PageEngine.h"

class QWebEngineView;

// The page view: shows local files (HTML pages, JPEG pictures, anything the engine can
// display). Navigate returns at once; the view remembers the last path it was sent.
// The engine starts only after the program's first window is on screen, so that it never
// delays start-up; a Navigate that comes earlier is kept and carried out then.
// A view made up front (the course window's) is made as soon as the engine has started;
// any other when it is first needed: its first Navigate or the first show of its window.
// A file that cannot be shown gives a short Russian page of the program's own (or, when
// asked for, an empty view), never the engine's own error page.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    enum class Making { OnDemand, UpFront };
    explicit TWebBrowser(QWidget* parent, Making making = Making::OnDemand);
    ~TWebBrowser() override;

    // `url`: an absolute local path built with "\" separators (see paths::LocalPath).
    void Navigate(const QString& url, TUnshownFile unshown = TUnshownFile::Notice);
    QString LastPath() const { return lastPath_; }
    // The local file the last Navigate mapped to.
    QString LastLocalFile() const { return lastLocal_; }

    // The content root, as a course path: the views show files from inside it only, and
    // pages load files (pictures, scripts, frames, XHR) from inside it only; never the
    // store's own files. Until it is set, no file is shown or loaded.
    static void SetContentRoot(const QString& coursePath);
    // The title picture, as a course path: the one file outside the content root that a
    // view shows.
    static void SetTitlePicture(const QString& coursePath);

    // Creates the engine's view now.
    void EnsureView();
    QWebEngineView* View() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString lastPath_;
    QString lastLocal_;
    TUnshownFile unshown_ = TUnshownFile::Notice;
    QPointer<QWidget> view_; // the engine's view, made by the engine's module
};
