#include "frame/Startup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <unistd.h>

void PrepareProcess()
{
    // The GL context that the page views and the video widget share is made when the page
    // engine starts (viewers/PageEngine), not here: made with the application it would
    // load the GL driver before the first window.
    // The browser sandbox cannot start as root; it stays on for every other user.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The page engine reports its set-up (GL, switches, a sandbox turned off) as information
    // on every start; only real warnings reach the console unless UCHEBNIK_DEBUG=1.
    // QT_LOGGING_RULES still overrides this.
    if (qgetenv("UCHEBNIK_DEBUG") != "1")
        QLoggingCategory::setFilterRules(QStringLiteral("default.info=false\nqt.webenginecontext.info=false"));
    // All page views share one renderer process: a view made when its window first needs
    // it then starts no process of its own, and the program keeps one renderer.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--renderer-process-limit"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --renderer-process-limit=1").trimmed());
    // The page's own text reaches a screen reader: the engine keeps its accessibility off
    // on Linux unless asked; it costs nothing while no assistive technology listens.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // Page views are composed in software: a window holding one then needs no GL context
    // and no shader set of its own, whose making on the first showing of each such window
    // cost more than its drawing (on a software GL driver the lesson opened 2-3 times
    // slower). The pages are drawn by the engine on the processor either way.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The ffmpeg backend crashes without an audio device; GStreamer plays the lesson formats.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}
