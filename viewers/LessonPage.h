#pragma once

#include "viewers/PageEngine.h"

#include <QString>
#include <QWebEnginePage>

// The page behind a page view (part of the engine's module). Legacy lesson pages without
// a declared charset are handed to the engine with their charset named. A file that
// cannot be shown (missing, not a regular file, outside the content root, the store: see
// TPageRequestGuard) gives the program's own short page (or an empty view) instead of the
// engine's error page, whether the program or the page itself navigates to it.
class TLessonPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TLessonPage(QObject* parent);

    // Shows a local file; returns at once.
    void LoadLocal(const QString& path, TUnshownFile unshown = TUnshownFile::Notice);

    // Pages up to this size are handed over with their charset named (the engine takes
    // such content as a data URL of at most 2 MB, and each byte may take three).
    static constexpr qint64 MaxLegacyBytes = 600 * 1024;
    // The first read of a page: most pages are smaller.
    static constexpr qint64 CharsetGuessBytes = 64 * 1024;

    // The program's page for a file that cannot be shown.
    static QString NoticeHtml(const QString& file);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool loadLegacy(const QString& path);
    void showUnshown(const QString& file, TUnshownFile unshown);

    QUrl target_;                                 // the file LoadLocal was last asked for
    TUnshownFile unshown_ = TUnshownFile::Notice; // what stands in for it
    QUrl current_;                                // where the view is going now
    // The program's own page standing in for a file, while it is being shown: the engine
    // may drop it for the failed load just before it, and then it is shown again.
    QString ownFile_;
    TUnshownFile ownKind_ = TUnshownFile::Notice;
    bool showingOwn_ = false;
    int ownRetries_ = 0;
};
