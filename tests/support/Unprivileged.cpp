#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

namespace unprivileged {

namespace {

bool AsRoot()
{
    return ::geteuid() == 0;
}

void Passable(const QString& path)
{
    // The account runs the program and reads the files: every folder above must let it by.
    QDir dir(QFileInfo(path).absolutePath());
    while (!dir.isRoot()) {
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther
                                              | QFileDevice::ReadOther);
        if (!dir.cdUp())
            break;
    }
}

} // namespace

void MakeReadOnly(const QStringList& paths)
{
    const auto read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto pass = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& p : paths) {
        if (AsRoot())
            Passable(p);
        QFile::setPermissions(p, QFileInfo(p).isDir() ? read | pass : read);
    }
}

void MakeReachable(const QStringList& paths)
{
    if (AsRoot())
        for (const QString& p : paths)
            Passable(p);
}

void MakeWritable(const QStringList& paths)
{
    for (const QString& p : paths)
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner);
}

Result Run(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    if (AsRoot())
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    Result r;
    if (!p.waitForStarted(10000))
        return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace unprivileged
