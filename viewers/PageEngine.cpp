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
        // Next to the program first (build folder, installed folder), then where it was built.
        QStringList dirs{QCoreApplication::applicationDirPath()};
#ifdef UC_PAGE_ENGINE_DIR
        dirs << QStringLiteral(UC_PAGE_ENGINE_DIR);
#endif
        dirs.removeDuplicates();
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
