#include "viewers/MediaEngine.h"

#include "core/EventWait.h"

#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <dlfcn.h>
#include <system_error>
#include <thread>

namespace {
QString loadError;
using Entry = IMediaBackend* (*)(QObject*, QWidget*);
using WarmUp = void (*)();

// The helper that prepares the engine. It runs the system's loader and the module's warm-up
// only: no object and no handler of the program.
struct Preparation {
    std::thread helper;
    std::atomic<bool> done{false};
    bool started = false;
    ~Preparation()
    {
        // The process may end while the framework is still starting.
        if (helper.joinable())
            helper.join();
    }
};

Preparation& Prep()
{
    static Preparation p;
    return p;
}

// Waits for the helper, the windows repainting meanwhile and no handler running.
void AwaitPreparation()
{
    Preparation& p = Prep();
    if (!p.helper.joinable())
        return;
    if (!p.done.load()) {
        const EventWait held; // window handlers are held until the calling handler returns
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (p.done.load())
                loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (p.helper.joinable()) // a wait inside this one may have joined it
        p.helper.join();
}

} // namespace

QString MediaEngineError()
{
    return loadError;
}

void PrepareMediaEngine()
{
    Preparation& p = Prep();
    if (p.started)
        return;
    p.started = true;
    QByteArrayList files;
    for (const QString& dir : EngineModuleDirs()) {
        const QString file = QDir(dir).filePath(QStringLiteral("lib" UC_MEDIA_ENGINE_MODULE ".so"));
        if (QFile::exists(file))
            files << QFile::encodeName(file);
    }
    // The handle is kept: the backend's QLibrary then finds the module loaded.
    try {
        p.helper = std::thread([files, &p] {
            for (const QByteArray& f : files) {
                if (void* module = dlopen(f.constData(), RTLD_NOW | RTLD_LOCAL)) {
                    if (auto warmUp = reinterpret_cast<WarmUp>(dlsym(module, UC_MEDIA_ENGINE_WARM_UP)))
                        warmUp();
                    break;
                }
            }
            p.done.store(true);
        });
    } catch (const std::system_error&) {
        p.done.store(true); // no thread to spare: the backend does it all itself
    }
}

IMediaBackend* CreateMediaBackend(QObject* owner, QWidget* videoParent)
{
    PrepareMediaEngine();
    AwaitPreparation();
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
