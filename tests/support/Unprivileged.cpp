/*
 * Sets file modes and starts a program so that it meets files it cannot write, also when the tests
 * run as root. The state shared between the calls is the modes on disk, so MakeReadOnly or
 * MakeReachable comes before Run and MakeWritable after it. As root, Run goes through a temporary
 * copy and runuser; otherwise it starts the program directly.
 */
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace unprivileged {

namespace {

bool AsRoot()
{
    return ::geteuid() == 0;
}

// Climbs from the parent folder of `path` and stops at the root folder, which stays untouched. For
// /root/a/b.txt it opens /root/a, then /root. The new bits are added to the old ones.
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

// rwxr-xr-x, for the copied program and the folders it sits in.
constexpr QFileDevice::Permissions Open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;

bool CopyTo(const QString& from, const QString& to)
{
    // QFile::copy refuses a target that exists, so the copy then fails and no mode is changed.
    return QFile::copy(from, to) && QFile::setPermissions(to, Open);
}

} // namespace

void MakeReadOnly(const QStringList& paths)
{
    const auto read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder without its execute bits could not be entered, so its files would be unreachable,
    // not just read-only.
    const auto pass = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& p : paths) {
        if (AsRoot())
            Passable(p);
        // Replaces the whole mode: a file of 0664 becomes 0444, a folder of 0755 becomes 0555.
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
    // Adds the owner's bit alone: 0444 becomes 0644, so a group's former write right does not
    // return.
    for (const QString& p : paths)
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner);
}

Result Run(const QString& program, const QStringList& args, int timeoutMs)
{
    return Run(program, args, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    Result r;
    QTemporaryDir reach(QDir::tempPath() + QStringLiteral("/uchebnik-unprivileged-XXXXXX"));
    if (AsRoot()) {
        // The build tree may lie where nobody cannot go (a clone in /root): nobody runs a
        // copy, in a folder of its own as working folder.
        const QFileInfo from(program);
        const QString copy = reach.filePath(from.fileName());
        // The result still holds its default code -1 here.
        if (!reach.isValid() || !CopyTo(from.absoluteFilePath(), copy))
            return r;
        const QDir catalogues(from.absolutePath() + QStringLiteral("/translations"));
        if (catalogues.exists() && QDir(reach.path()).mkdir(QStringLiteral("translations"))) {
            for (const QString& qm : catalogues.entryList({QStringLiteral("*.qm")}, QDir::Files))
                CopyTo(catalogues.filePath(qm), reach.filePath(QStringLiteral("translations/") + qm));
            QFile::setPermissions(reach.filePath(QStringLiteral("translations")), Open);
        }
        // The page and media engines are found beside the program.
        for (const QString& module : QDir(from.absolutePath()).entryList({QStringLiteral("libuc_*engine.so")}, QDir::Files)) {
            CopyTo(from.absoluteDir().filePath(module), reach.filePath(module));
        }
        Passable(copy);
        QFile::setPermissions(reach.path(), Open);
        p.setWorkingDirectory(reach.path());
        // The "--" ends runuser's own options, so that dashes in `args` reach the program.
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), copy} + args);
    } else {
        p.start(program, args);
    }
    if (!p.waitForStarted(10000))
        return r;
    // A program that reads standard input sees its end at once instead of waiting for the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    // A crash gives -1, as does a program that never started.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace unprivileged
