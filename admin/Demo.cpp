/*
 * Runs the command that creates the demo course: a local store with its lesson files or, with
 * --server, rows in a server database and only the files in DIR. DemoCommand declares the options
 * that the parser accepts; RunDemo leaves the work to CreateDemoCourse and then prints the note
 * that fits the case.
 */
#include "admin/AdminCommands.h"

#include "admin/DemoCourse.h"
#include "command/StoreFile.h"
#include "command/WriteAccess.h"

#include <QDir>

namespace {

int RunDemo(const AdminArgs& a, const AdminIo& io)
{
    // Read ahead of the work, so that an exception from it comes before any file is written.
    const QString group = UnixGroup(a);
    // Without --server, value() yields an empty string, on which CreateDemoCourse makes a local
    // store.
    CreateDemoCourse(a.positional[0], a.values.value(kServerOption));
    io.Out(AdminTool::tr("Created the demo course in %1\n").arg(Shown(QDir(a.positional[0]).absolutePath())));
    if (a.values.contains(kServerOption))
        io.Out(WriteAccess::ServerNote(Shown(QDir(a.positional[0]).absolutePath())));
    else
        SayWhoWrites(a.positional[0], StoreFileOf(QDir(a.positional[0]).absolutePath()), group, io);
    return kExitOk;
}

} // namespace

AdminCommand DemoCommand()
{
    return {QStringLiteral("demo"), QStringLiteral("demo DIR [--unix-group NAME | --server CONNINFO]"), AdminTool::tr("create the demo course in DIR"),
        AdminTool::tr("Creates the demo course in DIR: a store with specialities, groups, students,\n"
                      "disciplines, topics and lessons, and the lesson files. A folder that already\n"
                      "holds a store is refused. The students' accounts must be able to write DIR and\n"
                      "the store (the journal).\n"
                      "\n"
                      "  --unix-group NAME  let the Unix group NAME (the students' accounts) write\n"
                      "                     DIR and the store\n"
                      "  --server CONNINFO  put the rows into that empty server database; DIR gets\n"
                      "                     the lesson files only\n"),
        {kServerOption, kUnixGroupOption}, {}, {QStringLiteral("DIR")}, RunDemo};
}
