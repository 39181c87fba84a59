#pragma once

#include <QString>
#include <QWebEnginePage>

// The page behind a page view (part of the engine's module). Legacy lesson pages without
// a declared charset are handed to the engine with their charset named.
class TLessonPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TLessonPage(QObject* parent);

    // Shows a local file; returns at once.
    void LoadLocal(const QString& path);

    // Pages up to this size are handed over with their charset named (the engine takes
    // such content as a data URL of at most 2 MB, and each byte may take three).
    static constexpr qint64 MaxLegacyBytes = 600 * 1024;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool loadLegacy(const QString& path);
};
