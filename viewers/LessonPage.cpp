#include "viewers/LessonPage.h"

#include "core/CourseFile.h"
#include "viewers/LegacyCharset.h"
#include "viewers/PageRequestGuard.h"

#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <optional>

namespace {

// A page small enough to be handed over, read whole, so that its charset is decided on all
// of its bytes as the course check decides it; nothing for a larger page.
std::optional<QByteArray> SmallPage(const QString& path)
{
    const QString what = QStringLiteral("the page");
    const coursefile::Contents head = coursefile::Head(path, TLessonPage::CharsetGuessBytes, what);
    if (head.size > TLessonPage::MaxLegacyBytes)
        return std::nullopt;
    return head.bytes.size() == head.size ? head.bytes : coursefile::Read(path, TLessonPage::MaxLegacyBytes, what).bytes;
}

} // namespace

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
                          "<h3>Не удаётся открыть файл</h3><p class=\"file\">%1</p>"
                          "<p>Возможно, он удалён или перемещён. Сообщите об этом преподавателю.</p>"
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
    // Read on the GUI thread: a bounded page, for its charset and to show; a larger page
    // goes to the engine by its URL.
    try {
        const std::optional<QByteArray> bytes = SmallPage(path);
        if (!bytes)
            return false;
        const QByteArray charset = pages::LegacyCharset(path, *bytes);
        if (charset.isEmpty())
            return false;
        // The file's own URL stays the document's, so its pictures and links resolve as usual.
        setContent(*bytes, QByteArray("text/html;charset=") + charset, QUrl::fromLocalFile(path));
        return true;
    } catch (const ECourseFileError&) {
        return false; // changed since it was looked at: the engine and the guard decide
    }
}

void TLessonPage::LoadLocal(const QString& path, TUnshownFile unshown)
{
    showingOwn_ = false;
    target_ = current_ = QUrl::fromLocalFile(path);
    unshown_ = unshown;
    // Missing, a folder, a FIFO or device, outside the content root, the store: the engine
    // is not asked.
    const QString allowed = TPageRequestGuard::AllowedFile(path);
    if (allowed.isEmpty()) {
        showUnshown(path, unshown);
        return;
    }
    if (!loadLegacy(allowed))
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
    if (!isMainFrame || !url.isLocalFile())
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);

    const QString path = url.toLocalFile();
    const QString allowed = TPageRequestGuard::AllowedFile(path);
    if (allowed.isEmpty()) {
        // Shown as a missing file is; the target is never opened.
        const TUnshownFile unshown = url == target_ ? unshown_ : TUnshownFile::Notice;
        QTimer::singleShot(0, this, [this, url, path, unshown] {
            if (url == current_)
                showUnshown(path, unshown);
        });
        return false;
    }
    // A link inside a lesson to another legacy page goes the same way as Navigate, and so
    // does one that names a file in another letter case.
    if (type != NavigationTypeRedirect && !url.hasFragment()) {
        bool legacy = false;
        try {
            const std::optional<QByteArray> bytes = SmallPage(allowed);
            legacy = bytes && !pages::LegacyCharset(allowed, *bytes).isEmpty();
        } catch (const ECourseFileError&) {
        }
        if (legacy || allowed != path) {
            QTimer::singleShot(0, this, [this, url, allowed] {
                if (url != current_)
                    return;
                if (!loadLegacy(allowed))
                    setUrl(QUrl::fromLocalFile(allowed));
            });
            return false;
        }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
