/*
 * Rebuilds a course path one component at a time, looking at the disk to correct the spelling of a
 * name and falling back to the name as given.
 */
#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace paths {

QString LocalPath(const QString& coursePath)
{
    QString p = coursePath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // Empty parts vanish here, so "C:\\5" with a doubled separator and "C:\5" come out the same.
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool resolving = true; // stop looking once a component is missing
    for (const QString& part : parts) {
        QString next = part;
        if (resolving && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString base = current.isEmpty() ? QStringLiteral(".") : current;
            // An exact name wins, so the folder is listed only on a miss. With just "Text.htm" on
            // disk, "TEXT.HTM" becomes "Text.htm".
            if (!QFileInfo::exists(QDir(base).filePath(part))) {
                const QStringList entries = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                bool found = false;
                for (const QString& e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        next = e;
                        found = true;
                        break;
                    }
                }
                // Nothing can exist below a missing component, so the remaining parts are appended
                // without touching the disk.
                if (!found)
                    resolving = false;
            }
        }
        if (current.isEmpty() || current.endsWith(QLatin1Char('/')))
            current += next;
        else
            current += QLatin1Char('/') + next;
    }
    if (p.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

} // namespace paths
