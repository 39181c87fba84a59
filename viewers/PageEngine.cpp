#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace {
QString loadError;
}

QString PageEngineError()
{
    return loadError;
}

IPageEngine* PageEngine()
{
    static IPageEngine* engine = [] () -> IPageEngine* {
        // Found from the program's own folder: next to it in the build tree, in the module
        // folder relative to it once installed, so an installed copy can be moved as a whole.
        const QDir programDir(QCoreApplication::applicationDirPath());
        const QStringList dirs{programDir.path(),
                               QDir::cleanPath(programDir.filePath(QStringLiteral(UC_MODULE_DIR_FROM_PROGRAM)))};
        QString errors;
        for (const QString& dir : dirs) {
            QLibrary lib(QDir(dir).filePath(QStringLiteral("lib" UC_PAGE_ENGINE_MODULE)));
            using Entry = IPageEngine* (*)();
            if (auto entry = reinterpret_cast<Entry>(lib.resolve(UC_PAGE_ENGINE_ENTRY)))
                return entry(); // the module stays loaded for the rest of the run
            errors += QLatin1Char('\n') + lib.errorString();
        }
        loadError = QStringLiteral("The page engine cannot be loaded:") + errors;
        qWarning("%s", qPrintable(loadError));
        return nullptr;
    }();
    return engine;
}
