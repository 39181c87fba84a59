#include "viewers/LessonPage.h"

#include "viewers/LegacyCharset.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

TLessonPage::TLessonPage(QObject* parent) : QWebEnginePage(parent)
{
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A load that another one replaced is no failure (the engine's "aborted").
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == -3)
            return;
        // Only the page the view is going to now: a late report of an earlier one changes nothing.
        const QUrl url = info.url();
        if (url != current_)
            return;
        if (showingOwn_) {
            // Our own page did not come up (seen on a loaded machine right after a failed
            // link): show it again rather than a notice about the notice.
            if (ownRetries_++ < 3)
                QTimer::singleShot(0, this, [this] {
                    if (showingOwn_)
                        showUnshown(ownFile_, ownKind_);
                });
            return;
        }
        const TUnshownFile unshown = url == target_ ? unshown_ : TUnshownFile::Notice;
        QTimer::singleShot(0, this, [this, url, unshown] {
            if (url == current_)
                showUnshown(url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(), unshown);
        });
    });
}

QString TLessonPage::NoticeHtml(const QString& file)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                          "<title>Файл не открывается</title>"
                          "<style>body{font-family:sans-serif;margin:24px;color:#333}"
                          "p.file{color:#666;word-break:break-all}</style></head><body>"
                          "<h3>Не удается открыть файл</h3><p class=\"file\">%1</p>"
                          "<p>Возможно, он удален или перемещен. Сообщите об этом преподавателю.</p>"
                          "</body></html>")
        .arg(file.toHtmlEscaped());
}

void TLessonPage::showUnshown(const QString& file, TUnshownFile unshown)
{
    if (!showingOwn_ || ownFile_ != file)
        ownRetries_ = 0;
    ownFile_ = file;
    ownKind_ = unshown;
    showingOwn_ = true;
    current_ = QUrl();
    if (unshown == TUnshownFile::Empty)
        setUrl(QUrl(QStringLiteral("about:blank")));
    else
        setHtml(NoticeHtml(file));
}

bool TLessonPage::loadLegacy(const QString& path)
{
    QFile f(path);
    if (f.size() > MaxLegacyBytes || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QByteArray charset = pages::LegacyCharset(path, bytes);
    if (charset.isEmpty())
        return false;
    // The file's own URL stays the document's, so its pictures and links resolve as usual.
    setContent(bytes, QByteArray("text/html;charset=") + charset, QUrl::fromLocalFile(path));
    return true;
}

void TLessonPage::LoadLocal(const QString& path, TUnshownFile unshown)
{
    showingOwn_ = false;
    target_ = current_ = QUrl::fromLocalFile(path);
    unshown_ = unshown;
    // A missing file or a folder: no need to ask the engine.
    if (!QFileInfo(path).isFile()) {
        showUnshown(path, unshown);
        return;
    }
    if (!loadLegacy(path))
        setUrl(target_);
}

bool TLessonPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame) {
        current_ = url;
        // Anything but our own page going up ends it (a link, a script's navigation).
        const bool own = type == NavigationTypeTyped
                         && (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about"));
        if (!own)
            showingOwn_ = false;
    }
    // A link inside a lesson to another legacy page goes the same way as Navigate.
    if (isMainFrame && url.isLocalFile() && type != NavigationTypeRedirect && !url.hasFragment()) {
        const QString path = url.toLocalFile();
        QFile f(path);
        if (f.size() <= MaxLegacyBytes && f.open(QIODevice::ReadOnly)
            && !pages::LegacyCharset(path, f.readAll()).isEmpty()) {
            QTimer::singleShot(0, this, [this, path] { loadLegacy(path); });
            return false;
        }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
