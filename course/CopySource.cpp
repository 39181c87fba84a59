/*
 * Decides whether one file may be copied into the course, and raises an error before anything is
 * written when it may not. Require resolves the links first, then judges the real file by its
 * place, its type and its read permissions. The helpers compare canonical paths, find the group of
 * the store and format a mode for the message.
 */
#include "course/CopySource.h"

#include "command/AdminCommand.h"
#include "command/NameRules.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool Inside(const QString& canonicalFolder, const QString& canonical)
{
    // A canonical path is empty when the file does not exist, for example for a link whose target
    // is gone.
    if (canonicalFolder.isEmpty() || canonical.isEmpty())
        return false;
    const QString rel = QDir(canonicalFolder).relativeFilePath(canonical);
    // From /a/b the file /a/c/x is "../c/x" and is refused, while a file named "..x" in the folder
    // itself is accepted, because the slash is part of the test.
    return rel != QLatin1String("..") && !rel.startsWith(QLatin1String("../")) && !QDir::isAbsolutePath(rel);
}

// The group whose members the course's store lets read: the store's own, else the folder's.
bool StoreGroup(const QString& courseDir, gid_t& gid)
{
    struct stat st {};
    // The loop stops at the first path that can be read, so the folder counts only when there is
    // no store file to ask.
    for (const QString& p : {StoreFileOf(courseDir), courseDir})
        if (stat(QFile::encodeName(p).constData(), &st) == 0) {
            gid = st.st_gid;
            return true;
        }
    return false;
}

QString Mode(mode_t m)
{
    // The mask drops the file type bits: a regular file with st_mode 0100640 is shown as "0640".
    return QStringLiteral("%1").arg(m & 07777, 4, 8, QLatin1Char('0'));
}

} // namespace

void CopySource::Require(const QString& file, const QString& folder, const QString& courseDir)
{
    const QFileInfo info(file);
    NameRules::RequirePrintable(QDir(folder).relativeFilePath(info.absoluteFilePath()), tr("file name"));
    const QString canonical = info.canonicalFilePath();
    if (!Inside(QFileInfo(folder).canonicalFilePath(), canonical))
        throw EToolError(tr("\"%1\" is a link to %2, outside the folder it is copied from; copy the file itself "
                            "there. Nothing was changed")
                             .arg(Shown(file), canonical.isEmpty() ? tr("a file that does not exist") : Shown(canonical)));
    struct stat st {};
    // The canonical path is used, so type, mode and group are those of the link's target.
    if (stat(QFile::encodeName(canonical).constData(), &st) != 0)
        throw EToolError(tr("Cannot read \"%1\": %2. Nothing was changed").arg(Shown(file), QString::fromLocal8Bit(strerror(errno))));
    if (!S_ISREG(st.st_mode))
        throw EToolError(tr("\"%1\" is not a regular file (a device, pipe or folder); only files are copied. "
                            "Nothing was changed")
                             .arg(Shown(file)));
    gid_t group = 0;
    const bool othersRead = st.st_mode & S_IROTH;
    // Mode 0640 passes only when the file's group is also the store's group; 0644 passes whatever
    // the group, and 0600 does not pass.
    const bool groupRead = (st.st_mode & S_IRGRP) && StoreGroup(courseDir, group) && group == st.st_gid;
    if (!othersRead && !groupRead)
        throw EToolError(tr("\"%1\" has mode %2: only its owner may read it, and in the course every student could. "
                            "If it is meant for the course, allow reading (chmod o+r). Nothing was changed")
                             .arg(Shown(file), Mode(st.st_mode)));
}
