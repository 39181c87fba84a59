#include "viewers/PageRequestGuard.h"

#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString canonicalRoot; // empty: none set, or the folder does not exist
}

TPageRequestGuard::TPageRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void TPageRequestGuard::SetContentRoot(const QString& localFolder)
{
    canonicalRoot = localFolder.isEmpty() ? QString() : QFileInfo(localFolder).canonicalFilePath();
}

QString TPageRequestGuard::AllowedFile(const QString& localPath)
{
    if (canonicalRoot.isEmpty() || localPath.isEmpty())
        return QString();
    // Pages from Windows course folders name their pictures in any case.
    const QString found = QFileInfo::exists(localPath) ? localPath : paths::LocalPath(localPath);
    const QString canonical = QFileInfo(found).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    if (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + QLatin1Char('/'))
        && canonicalRoot != QLatin1String("/"))
        return QString();
    return found;
}

void TPageRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    const bool page = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (scheme == QLatin1String("file")) {
        if (page)
            return; // the lesson or picture the program shows, wherever it is
        const QString asked = url.toLocalFile();
        const QString allowed = AllowedFile(asked);
        if (allowed.isEmpty())
            info.block(true);
        else if (allowed != asked)
            info.redirect(QUrl::fromLocalFile(allowed));
        return;
    }
    // The engine's own content and the program's resources; everything else would leave
    // the machine or reach outside the course.
    static const QStringList inside = {QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("about"),
                                       QStringLiteral("qrc")};
    if (!inside.contains(scheme))
        info.block(true);
}
