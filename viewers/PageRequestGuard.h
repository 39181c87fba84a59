#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Confines what the page views show and what a lesson page can load (part of the engine's
// module). A local file is served only when it is a regular file inside the content root,
// compared as canonical paths so that ".." and symbolic links cannot leave it, with the
// case-insensitive fallback of lesson paths; the store's own files never are. The title
// picture of the working folder is the one file outside that may be shown. This holds for
// the page itself (link, script, form, redirect) as for what it loads (pictures, scripts,
// frames, XHR, fetch); nothing is sent off the machine.
class TPageRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit TPageRequestGuard(QObject* parent);

    // The content root as a local folder; empty: no file may be served.
    static void SetContentRoot(const QString& localFolder);
    // The one file outside the content root that may be served; empty: none.
    static void SetTitlePicture(const QString& localFile);

    // The local file served for `localPath`, empty when none may be: the path as asked
    // for, or the one the case-insensitive fallback found. Asks the file system about the
    // file, never opens it.
    static QString AllowedFile(const QString& localPath);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
