// uchebnik-admin: the administration tool of the course store.
#include "admin/AdminTool.h"
#include "command/StoreFile.h"
#include "core/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The tool speaks the language of the locale (English where no catalogue fits).
    LoadTranslations(TranslationChoice::Locale);
    InstallTemporaryCleanup();
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The one option outside the commands: packagers and scripts ask which release is installed.
    if (QCoreApplication::arguments().mid(1) == QStringList{QStringLiteral("--version")}) {
        out.write("uchebnik-admin " UC_VERSION "\n");
        return 0;
    }
    AdminIo io;
    io.in = &in;
    io.out = &out;
    io.err = &err;
    io.inFd = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
    io.errFd = isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
    const int rc = RunAdminTool(QCoreApplication::arguments().mid(1), io);
    out.flush();
    return rc;
}
