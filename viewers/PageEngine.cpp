#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

IPageEngine* PageEngine()
{
    static IPageEngine* engine = [] () -> IPageEngine* {
        // Next to the program first (build folder, installed folder), then where it was built.
        QStringList dirs{QCoreApplication::applicationDirPath()};
#ifdef UC_PAGE_ENGINE_DIR
        dirs << QStringLiteral(UC_PAGE_ENGINE_DIR);
#endif
        QString errors;
        for (const QString& dir : dirs) {
            QLibrary lib(QDir(dir).filePath(QStringLiteral("lib" UC_PAGE_ENGINE_MODULE)));
            using Entry = IPageEngine* (*)();
            if (auto entry = reinterpret_cast<Entry>(lib.resolve(UC_PAGE_ENGINE_ENTRY)))
                return entry(); // the module stays loaded for the rest of the run
            errors += QLatin1Char('\n') + lib.errorString();
        }
        qWarning("The page engine cannot be loaded:%s", qPrintable(errors));
        return nullptr;
    }();
    return engine;
}
