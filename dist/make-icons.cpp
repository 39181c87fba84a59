// Writes the application icon as PNG files of the hicolor theme, drawn by the same code
// that gives the program's windows their icon.
#include "frame/Application.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (size <= 0 || !out.mkpath(dir)
            || !TApplication::IconImage(size).save(out.filePath(dir + QStringLiteral("/uchebnik.png")))) {
            std::fprintf(stderr, "%s: cannot write the %s icon in %s\n", argv[0], argv[i], argv[1]);
            return 1;
        }
    }
    return 0;
}
