#include "viewers/MediaEngine.h"

#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace {
QString loadError;
using Entry = IMediaBackend* (*)(QObject*, QWidget*);
} // namespace

QString MediaEngineError()
{
    return loadError;
}

IMediaBackend* CreateMediaBackend(QObject* owner, QWidget* videoParent)
{
    static Entry entry = [] () -> Entry {
        QString errors;
        for (const QString& dir : EngineModuleDirs()) {
            QLibrary lib(QDir(dir).filePath(QStringLiteral("lib" UC_MEDIA_ENGINE_MODULE)));
            if (auto e = reinterpret_cast<Entry>(lib.resolve(UC_MEDIA_ENGINE_ENTRY)))
                return e; // the module stays loaded for the rest of the run
            errors += QLatin1Char('\n') + lib.errorString();
        }
        loadError = QCoreApplication::translate("MediaEngine", "The media engine cannot be loaded:") + errors;
        qWarning("%s", qPrintable(loadError));
        return nullptr;
    }();
    return entry ? entry(owner, videoParent) : nullptr;
}
