#include "course/FileJournal.h"

#include "command/AdminCommand.h"
#include "command/ToolError.h"
#include "course/CourseBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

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
    for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
        missing.prepend(d);
    for (const QString& d : missing) {
        if (!QDir().mkdir(d))
            throw EToolError(CourseBuild::tr("Cannot create the folder \"%1\"; check your rights there.").arg(Shown(d)));
        dirs_ << d;
    }
}

void FileJournal::Copy(const QString& from, const QString& to)
{
    MakePath(QFileInfo(to).absolutePath());
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    files_ << to;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    if (in.error() != QFileDevice::NoError)
        throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), in.errorString()));
    if (!out.flush() || fsync(out.handle()) != 0)
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
    out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
}
