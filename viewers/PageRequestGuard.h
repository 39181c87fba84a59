#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Confines what a lesson page can load (part of the engine's module). Requests a page
// makes for local files (pictures, scripts, frames, XHR, fetch) are served only from inside
// the content root, compared as canonical paths so that ".." and symbolic links cannot
// leave it, with the case-insensitive fallback of lesson paths. The page itself, which
// the program navigates to, may lie anywhere; nothing is sent off the machine.
class TPageRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit TPageRequestGuard(QObject* parent);

    // The content root as a local folder; empty: no file may be loaded by a page.
    static void SetContentRoot(const QString& localFolder);

    // The local file a page may load for `localPath`, empty when it may not: the path as
    // asked for, or the one the case-insensitive fallback found.
    static QString AllowedFile(const QString& localPath);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
