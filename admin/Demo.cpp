#include "admin/AdminCommands.h"

#include "admin/DemoCourse.h"

#include <QDir>

namespace {

int RunDemo(const AdminArgs& a, const AdminIo& io)
{
    CreateDemoCourse(a.positional[0], a.values.value(kServerOption));
    io.Out(AdminTool::tr("Created the demo course in %1\n").arg(Shown(QDir(a.positional[0]).absolutePath())));
    return kExitOk;
}

} // namespace

AdminCommand DemoCommand()
{
    return {QStringLiteral("demo"), QStringLiteral("demo DIR [--server CONNINFO]"), AdminTool::tr("create the demo course in DIR"),
        AdminTool::tr("Creates the demo course in DIR: a store with specialities, groups, students,\n"
                      "disciplines, topics and lessons, and the lesson files. A folder that already\n"
                      "holds a store is refused.\n"
                      "\n"
                      "  --server CONNINFO  put the rows into that empty server database; DIR gets\n"
                      "                     the lesson files only\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunDemo};
}
