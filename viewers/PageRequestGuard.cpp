#include "viewers/PageRequestGuard.h"

#include "core/CourseFile.h"
#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString canonicalRoot; // empty: none set, or the folder does not exist
QString titlePicture;  // canonical; empty: none

// The store's file and the engine's files beside it (the names the data layer gives them):
// every password hash and answer key of the course.
bool IsStoreFile(const QString& canonical)
{
    const QFileInfo info(canonical);
    if (info.absolutePath() != canonicalRoot)
        return false;
    static const QStringList names = {QStringLiteral("uchebnik.sqlite"), QStringLiteral("uchebnik.sqlite-journal"),
                                      QStringLiteral("uchebnik.sqlite-wal"), QStringLiteral("uchebnik.sqlite-shm")};
    // Compared without regard to case: a folder of a system that ignores it finds the store
    // under any spelling.
    for (const QString& n : names)
        if (info.fileName().compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool InsideRoot(const QString& canonical)
{
    if (canonicalRoot.isEmpty())
        return false;
    if (canonicalRoot == QLatin1String("/"))
        return true;
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

} // namespace

TPageRequestGuard::TPageRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void TPageRequestGuard::SetContentRoot(const QString& localFolder)
{
    canonicalRoot = localFolder.isEmpty() ? QString() : QFileInfo(localFolder).canonicalFilePath();
}

void TPageRequestGuard::SetTitlePicture(const QString& localFile)
{
    titlePicture = localFile.isEmpty() ? QString() : QFileInfo(localFile).canonicalFilePath();
}

QString TPageRequestGuard::AllowedFile(const QString& localPath)
{
    if (localPath.isEmpty())
        return QString();
    // Pages from Windows course folders name their pictures in any case.
    const QString found = QFileInfo::exists(localPath) ? localPath : paths::LocalPath(localPath);
    const QString canonical = QFileInfo(found).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const bool title = !titlePicture.isEmpty() && canonical == titlePicture;
    if (!title && (!InsideRoot(canonical) || IsStoreFile(canonical)))
        return QString();
    // A FIFO would hold the engine's reader for good, a device would feed it without end.
    if (coursefile::KindOf(canonical) != coursefile::Kind::Regular)
        return QString();
    return found;
}

void TPageRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    const bool page = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (scheme == QLatin1String("file")) {
        const QString asked = url.toLocalFile();
        const QString allowed = AllowedFile(asked);
        if (allowed.isEmpty())
            info.block(true); // the page view then shows the program's own page
        else if (allowed != asked && !page)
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
