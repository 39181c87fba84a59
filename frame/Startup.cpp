#include "frame/Startup.h"

#include <QCoreApplication>
#include <unistd.h>

void PrepareProcess()
{
    // The page views share GL contexts with the video widget.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser sandbox cannot start as root; it stays on for every other user.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The ffmpeg backend crashes without an audio device; GStreamer plays the lesson formats.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}
