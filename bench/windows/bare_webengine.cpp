// The reference for memory: a bare window with one web-engine view showing a blank page,
// the least that a program with a page view costs. Run by bench/run under xprobe.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the engine refuses root otherwise
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Электронный учебник - Кордалин"));
    view.setUrl(QUrl(QStringLiteral("about:blank")));
    view.resize(400, 300);
    view.show();
    return app.exec();
}
