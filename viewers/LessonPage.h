#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEnginePage>

// The page behind a page view. Lesson pages are often written in windows-1251 and
// declare no charset; the engine's own guess reads a page with little Russian text as a
// Western one, so such pages are handed to the engine with their charset named.
class TLessonPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TLessonPage(QObject* parent);

    // Shows a local file; returns at once.
    void LoadLocal(const QString& path);

    // The charset to read a local page with, or empty when the engine reads it right by
    // itself (declared charset, byte order mark, plain ASCII, not a page, too big).
    static QByteArray LegacyCharset(const QString& path, const QByteArray& head);

    // Pages up to this size are handed over with their charset named.
    static constexpr qint64 MaxLegacyBytes = 600 * 1024;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool loadLegacy(const QString& path);
};
