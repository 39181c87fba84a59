/*
 * Opens a workstation store to a Unix group and words the notes and warnings about who can write
 * it. A command first calls UnixGroup, which checks the option before anything is made, and after
 * making the store calls SayWhoWrites, which grants the rights and then prints the note. Grant
 * changes the folder and the store through open descriptors, while OwnerOnly only looks at their
 * modes. The shell commands shown to the user are built in one place, so errors, notes and
 * warnings suggest the same remedy.
 */
#include "command/WriteAccess.h"

#include "command/ToolError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Within single quotes a POSIX shell takes each character literally except the quote itself, so
// that one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
QString ShellQuoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// An id without an entry in the group database is shown as its number, so a message can still name
// it.
QString GroupName(gid_t gid)
{
    const group* g = getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QString UserName(uid_t uid)
{
    const passwd* p = getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

// Looks at the path itself, not at the target of a symbolic link, in keeping with Grant, which
// does not open links.
bool Stat(const QString& path, struct stat& st)
{
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// One of the two bits is enough; whether the group is the students' own is not asked here.
bool OthersMayWrite(const struct stat& st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The group is changed before the modes are widened, so the former group does not gain write
// access on the way, and the && stops at the first command that fails.
QString Commands(const QString& dir, const QString& storeFile, const QString& group)
{
    return QStringLiteral("chgrp %1 %2 %3 && chmod g+rwxs %2 && chmod g+rw %3")
        .arg(ShellQuoted(group), ShellQuoted(dir), ShellQuoted(storeFile));
}

} // namespace

void WriteAccess::RequireGroup(const QString& name)
{
    const group* g = name.isEmpty() ? nullptr : getgrnam(QFile::encodeName(name).constData());
    if (!g)
        throw EUsageError(tr("There is no Unix group \"%1\"; \"getent group\" lists the groups.").arg(name));
    // Root may give a file to any group, another user only to a group of their own. The effective
    // group is compared separately because getgroups need not list it.
    if (geteuid() == 0 || getegid() == g->gr_gid)
        return;
    gid_t groups[NGROUPS_MAX];
    // A failure returns -1, so the loop does not run and the request is refused below.
    const int n = getgroups(NGROUPS_MAX, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == g->gr_gid)
            return;
    throw EUsageError(tr("You are not in the group \"%1\", so you cannot give it the store; run the command as root or "
                         "as a member of the group.").arg(name));
}

void WriteAccess::Grant(const QString& dir, const QString& storeFile, const QString& group)
{
    RequireGroup(group);
    const gid_t gid = getgrnam(QFile::encodeName(group).constData())->gr_gid;
    // Making files in the folder takes write and search permission, and the set-group-ID bit hands
    // its group on to new files. A folder of mode 0755 becomes 02775, a store of mode 0644 becomes
    // 0664.
    const struct {
        QString path;
        mode_t add;
    } targets[] = {{dir, S_IRWXG | S_ISGID}, {storeFile, S_IRGRP | S_IWGRP}};
    for (const auto& t : targets) {
        // Opened without following a link: the mode and group are the file's own.
        const int fd = open(QFile::encodeName(t.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        // The chain stops at the first failing call, so errno belongs to that call. An owner of -1
        // leaves the owner as it is, and the mask drops the file type bits, keeping the
        // permissions already set.
        if (fd < 0 || fstat(fd, &st) != 0 || fchown(fd, uid_t(-1), gid) != 0 || fchmod(fd, (st.st_mode & 07777) | t.add) != 0) {
            // Taken before close, which may overwrite errno.
            const QString reason = QString::fromLocal8Bit(strerror(errno));
            if (fd >= 0)
                close(fd);
            throw EToolError(tr("Cannot give the group %1 write access to \"%2\": %3. Run as the owner or as root:\n  %4")
                                 .arg(group, t.path, reason, Commands(dir, storeFile, group)));
        }
        close(fd);
    }
}

QString WriteAccess::Note(const QString& dir, const QString& storeFile, const QString& group)
{
    QString text;
    if (group.isEmpty())
        text = tr("The students' accounts must be able to write the folder %1 and the store %2: the textbook writes "
                  "visits and grades there, and SQLite makes its journal beside the store. Now only %3 can. Give a group "
                  "of the students' accounts write access with --unix-group NAME, or run:\n  %4\n")
                   .arg(dir, storeFile, UserName(geteuid()), Commands(dir, storeFile, QStringLiteral("NAME")));
    else
        text = tr("The group %1 may write the folder %2 and the store %3 (SQLite makes its journal beside the store): "
                  "the students' accounts must belong to it.\n")
                   .arg(group, dir, storeFile);
    return text + tr("Students who can write a workstation store can change their grades with any SQLite client; for "
                     "grades they cannot change, keep the rows on a classroom server (--server).\n");
}

QString WriteAccess::ServerNote(const QString& dir)
{
    return tr("The students' accounts need only read the folder %1: the textbook writes visits and grades on the "
              "server, through login roles that belong to uchebnik_student.\n")
        .arg(dir);
}

QString WriteAccess::OwnerOnly(const QString& dir, const QString& storeFile, const QString& group)
{
    struct stat folder {}, store {};
    // A path whose status cannot be had gives no warning.
    if (!Stat(dir, folder) || !Stat(storeFile, store))
        return QString();
    QStringList closed;
    if (!OthersMayWrite(folder))
        closed << tr("the folder");
    if (!OthersMayWrite(store))
        closed << tr("the store");
    if (closed.isEmpty())
        return QString();
    // Without a named group the advice uses the one the folder already has, so the suggested chgrp
    // also brings the store into it.
    const QString target = group.isEmpty() ? GroupName(folder.st_gid) : group;
    return tr("%1 can be written only by the owner (the folder belongs to %2, group %3): the students' textbook "
              "cannot write visits and grades. To let the group %4 write, run: %5")
        .arg(closed.join(tr(" and ")), UserName(folder.st_uid), GroupName(folder.st_gid), target,
             Commands(dir, storeFile, target));
}

QString UnixGroup(const AdminArgs& a)
{
    if (!a.values.contains(kUnixGroupOption))
        return QString();
    // The clash with --server is reported before the group is looked up, so it is the message
    // shown even when the group does not exist.
    if (a.values.contains(kServerOption))
        throw EUsageError(WriteAccess::tr("--unix-group is for a workstation store; with --server the students write "
                                          "through the server's role."));
    const QString group = a.values.value(kUnixGroupOption);
    WriteAccess::RequireGroup(group);
    return group;
}

void SayWhoWrites(const QString& dir, const QString& storeFile, const QString& group, const AdminIo& io)
{
    const QString folder = QFileInfo(dir).absoluteFilePath();
    // A failed grant throws, so the note that the group may write is printed only after the rights
    // were set.
    if (!group.isEmpty())
        WriteAccess::Grant(folder, storeFile, group);
    io.Out(WriteAccess::Note(folder, storeFile, group));
}
