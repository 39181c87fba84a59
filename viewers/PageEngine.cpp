#include "viewers/PageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QString loadError;
bool loaded = false;

QString ModuleFile(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("lib" UC_PAGE_ENGINE_MODULE ".so"));
}

} // namespace

QStringList EngineModuleDirs()
{
    // Found from the program's own folder: next to it in the build tree, in the module
    // folder relative to it once installed, so an installed copy can be moved as a whole.
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.path(), QDir::cleanPath(programDir.filePath(QStringLiteral(UC_MODULE_DIR_FROM_PROGRAM)))};
}

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The context made on a helper thread: creating it loads the GL driver (tens of
// milliseconds), which the GUI thread then does not wait for.
struct AsideContext {
    std::mutex m;
    std::thread maker;
    QOpenGLContext* made = nullptr; // moved to the GUI thread, not yet installed
    bool started = false;
};

AsideContext& Aside()
{
    static AsideContext a;
    return a;
}

void Install(QOpenGLContext* context)
{
    context->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(context);
}

// The helper's context, installed once it is made; waits for the helper if need be.
bool TakeAside()
{
    AsideContext& a = Aside();
    if (!a.started)
        return false;
    if (a.maker.joinable())
        a.maker.join();
    std::lock_guard<std::mutex> lock(a.m);
    if (a.made && !QOpenGLContext::globalShareContext())
        Install(a.made);
    a.made = nullptr;
    return true;
}

} // namespace

void MakeSharedGlContext()
{
    // What the application object makes when asked for shared GL contexts, made when the
    // engine needs it: the engine refuses to start without it.
    if (QOpenGLContext::globalShareContext() || TakeAside())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create(); // kept even when it fails, as the application object keeps its own
    qt_gl_set_global_share_context(context);
}

void MakeSharedGlContextAside(std::function<void()> done)
{
    AsideContext& a = Aside();
    if (QOpenGLContext::globalShareContext() || a.started || !QOpenGLContext::supportsThreadedOpenGL()) {
        MakeSharedGlContext();
        done();
        return;
    }
    a.started = true;
    QThread* gui = QCoreApplication::instance()->thread();
    a.maker = std::thread([gui, done = std::move(done)]() mutable {
        // A context may be made on any thread and then handed to another (the platform
        // supports threaded GL); it is made current nowhere here.
        auto* context = new QOpenGLContext;
        context->create();
        context->moveToThread(gui);
        {
            std::lock_guard<std::mutex> lock(Aside().m);
            Aside().made = context;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done = std::move(done)] {
            MakeSharedGlContext();
            done();
        }, Qt::QueuedConnection);
    });
}

QString PageEngineError()
{
    return loadError;
}

IPageEngine* PageEngine()
{
    static IPageEngine* engine = [] () -> IPageEngine* {
        MakeSharedGlContext();
        QString errors;
        for (const QString& dir : EngineModuleDirs()) {
            QLibrary lib(QDir(dir).filePath(QStringLiteral("lib" UC_PAGE_ENGINE_MODULE)));
            using Entry = IPageEngine* (*)();
            if (auto entry = reinterpret_cast<Entry>(lib.resolve(UC_PAGE_ENGINE_ENTRY))) {
                loaded = true;
                return entry(); // the module stays loaded for the rest of the run
            }
            errors += QLatin1Char('\n') + lib.errorString();
        }
        loadError = QCoreApplication::translate("PageEngine", "The page engine cannot be loaded:") + errors;
        qWarning("%s", qPrintable(loadError));
        return nullptr;
    }();
    return engine;
}

void PreloadPageEngine(std::function<void()> done)
{
    if (loaded) {
        done();
        return;
    }
    MakeSharedGlContext(); // before the engine's libraries, whose loading looks for it
    QByteArrayList files;
    for (const QString& dir : EngineModuleDirs())
        if (QFile::exists(ModuleFile(dir)))
            files << QFile::encodeName(ModuleFile(dir));
    // The loader maps and relocates the engine's libraries; their own initialisers run
    // there too, which only register data. The handle is kept, so the GUI thread's
    // QLibrary then finds the module loaded.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread([files, finished] {
        for (const QByteArray& f : files)
            if (dlopen(f.constData(), RTLD_NOW | RTLD_LOCAL))
                break;
        finished->store(true);
    }).detach();
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, finished, done = std::move(done)] {
        if (!finished->load())
            return;
        poll->stop();
        poll->deleteLater();
        done();
    });
    poll->start();
}
