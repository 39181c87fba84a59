#include "viewers/LessonPage.h"

#include "viewers/LegacyCharset.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

TLessonPage::TLessonPage(QObject* parent) : QWebEnginePage(parent) {}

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

void TLessonPage::LoadLocal(const QString& path)
{
    if (!loadLegacy(path))
        setUrl(QUrl::fromLocalFile(path));
}

bool TLessonPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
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
