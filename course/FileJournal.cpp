/*
 * Makes folders and copies files while recording each one, so that a command that fails halfway
 * can be undone by the destructor. Copy first calls MakePath for the target's folder, and both add
 * to the lists that the destructor walks backwards. Once Keep has been called the destructor
 * leaves everything in place.
 */
#include "course/FileJournal.h"

#include "command/AdminCommand.h"
#include "command/CourseFileText.h"
#include "command/ToolError.h"
#include "core/CourseFile.h"
#include "course/CourseBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// Files go first because rmdir removes only empty folders. The reverse order takes x/y before x,
// and a folder that has since received other files stays.
FileJournal::~FileJournal()
{
    if (kept_)
        return;
    for (auto it = files_.crbegin(); it != files_.crend(); ++it)
        QFile::remove(*it);
    for (auto it = dirs_.crbegin(); it != dirs_.crend(); ++it)
        QDir().rmdir(*it);
}

void FileJournal::MakePath(const QString& dir)
{
    QStringList missing;
    // Climbs to the nearest existing folder. With /srv present, /srv/x/y gives /srv/x, /srv/x/y,
    // outermost first, as mkdir makes one level at a time. Without cleanPath a trailing slash
    // would list the last folder twice and the second mkdir would fail.
    for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
        missing.prepend(d);
    for (const QString& d : missing) {
        if (!QDir().mkdir(d))
            throw EToolError(CourseBuild::tr("Cannot create the folder \"%1\"; check your rights there.").arg(Shown(d)));
        // Only folders made here are recorded, so one that already existed is not touched on undo.
        dirs_ << d;
    }
}

void FileJournal::Copy(const QString& from, const QString& to)
{
    MakePath(QFileInfo(to).absolutePath());
    // By the rule for course files: a FIFO or device put in the file's place since it was
    // checked is refused, never waited for, and no more than its size at opening is copied.
    coursefile::Opened source;
    try {
        source = coursefile::Open(from, QStringLiteral("the file"));
    } catch (const ECourseFileError& e) {
        throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), CourseFileText::Why(e, 0)));
    }
    QFile& in = *source.file;
    QFile out(to);
    // NewOnly makes the open fail when the target exists. The name is recorded only after a
    // successful open and before the first write, so undo removes a partial copy but not
    // somebody's earlier file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    files_ << to;
    QByteArray chunk;
    for (qint64 left = source.size; left > 0 && !(chunk = in.read(qMin<qint64>(left, 1 << 20))).isEmpty(); left -= chunk.size())
        if (out.write(chunk) != chunk.size())
            throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    if (in.error() != QFileDevice::NoError)
        throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), in.errorString()));
    // flush hands Qt's buffer to the system and must come before fsync, which can only force out
    // what the system already has.
    if (!out.flush() || fsync(out.handle()) != 0)
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    // Adds read and write for the owner and read for the others to the source's rights: 0600
    // becomes 0644, 0755 stays.
    out.setPermissions(QFileInfo(from).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
}
