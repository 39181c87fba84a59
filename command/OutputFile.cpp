/*
 * Fills a hidden temporary file and moves it over the target once it is complete. The constructor
 * creates it, the caller writes through Device, and Commit must come last, since the destructor
 * deletes what was not committed. Failures go through Fail, which throws.
 */
#include "command/OutputFile.h"

#include "command/AdminCommand.h"
#include "command/ToolError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath())
{
    if (QFileInfo(target_).isDir())
        Fail(tr("it is a folder"));
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    QByteArray pattern = QFile::encodeName(QFileInfo(target_).absolutePath() + QStringLiteral("/.")
                                           + QFileInfo(target_).fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp writes the real name over the X's in `pattern`, which is why the buffer is decoded
    // into temp_ afterwards.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(QString::fromLocal8Bit(strerror(errno)));
    // A new file gets what the user's umask allows, as a plain write would give it.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        unlink(pattern.constData());
        Fail(file_.errorString());
    }
    temp_ = QFile::decodeName(pattern);
}

OutputFile::~OutputFile()
{
    if (!committed_) {
        file_.close();
        QFile::remove(temp_);
    }
}

void OutputFile::Fail(const QString& reason)
{
    throw EToolError(tr("Cannot write \"%1\": %2.").arg(Shown(target_), reason));
}

void OutputFile::Commit()
{
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!file_.flush() || fsync(file_.handle()) != 0)
        Fail(file_.errorString());
    const QString temp = temp_;
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        Fail(file_.errorString());
    // rename() replaces the directory entry: a symlink at the target is not followed.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target_).constData()) != 0) {
        // Copied first, as the removal may change errno.
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temp);
        // The temporary file is already gone, so the destructor has nothing to clean up.
        committed_ = true;
        Fail(reason);
    }
    committed_ = true;
}
