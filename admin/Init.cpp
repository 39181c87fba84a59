/*
 * Implements the "init" command, which creates a new course store either in a folder or in a
 * server database. InitCommand describes the command to the tool: usage, help, accepted options
 * and RunInit as the handler. RunInit gives the target to a StoreBuilder, may add the demo kinds
 * over the builder's connection, and prints its report after Commit has returned, so an error
 * thrown earlier never follows a success message.
 */
#include "admin/AdminCommands.h"

#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "command/WriteAccess.h"
#include "course/CourseBuild.h"
#include "data/Schema.h"

#include <QDir>

namespace {

int RunInit(const AdminArgs& a, const AdminIo& io)
{
    // An empty string stands for "no server" and picks the folder form: the builder then gets DIR
    // and an empty connection string. Otherwise it gets an empty path, and DIR is not read.
    const QString server = a.values.value(kServerOption);
    // Taken before the builder is constructed, so an error raised here comes before work on a
    // store begins.
    const QString group = UnixGroup(a);
    // The kinds go in the new store's own transaction: a failure leaves no store.
    StoreBuilder builder(server.isEmpty() ? a.positional[0] : QString(), server);
    // Stays empty without --kinds, and the loop after the report then prints nothing.
    QStringList kinds;
    if (a.flags.contains(QStringLiteral("--kinds"))) {
        // QSqlDatabase is a handle: this copy uses the builder's own connection, so the kinds are
        // added before its Commit.
        QSqlDatabase db = builder.Db();
        kinds = AddDemoKinds(db);
    }
    const QString where = builder.Commit();
    // Both values go into one arg call, which fills the markers in a single pass, so a "%2" inside
    // the location would stay plain text.
    if (builder.IsServer())
        io.Out(AdminTool::tr("Created the course schema on the server (%1) and the role %2.\n"
                             "Students sign in with login roles that belong to it, e.g. in psql:\n"
                             "  CREATE ROLE workstation1 LOGIN IN ROLE %2;  then  \\password workstation1\n")
                   .arg(where, QLatin1String(schema::StudentRole)));
    else
        io.Out(AdminTool::tr("Created an empty course store: %1\n").arg(Shown(where)));
    for (const QString& k : kinds)
        io.Out(k + QLatin1Char('\n'));
    // Who may write the files matters for a store on disk; a server run skips this and leaves the
    // group unused.
    if (!builder.IsServer())
        SayWhoWrites(a.positional[0], where, group, io);
    return kExitOk;
}

} // namespace

AdminCommand InitCommand()
{
    // The braces fill AdminCommand by position. Options that take a value come before the plain
    // flags, and RunInit looks them up in a.values and a.flags accordingly.
    return {QStringLiteral("init"), QStringLiteral("init {DIR | --server CONNINFO} [--kinds] [--unix-group NAME]"),
        AdminTool::tr("create an empty course store in DIR or on a server"),
        AdminTool::tr("Creates DIR/uchebnik.sqlite with the eleven course tables and no rows. DIR is made\n"
                      "when it does not exist. A folder that already holds a store is refused.\n"
                      "The students' accounts must be able to write DIR and the store: the textbook\n"
                      "writes visits and grades there, and SQLite makes its journal beside the store.\n"
                      "Students who can write a workstation store can change their grades with any\n"
                      "SQLite client; for grades they cannot change, keep the rows on a classroom\n"
                      "server (--server, see the README).\n"
                      "\n"
                      "  --kinds   also fill the lesson kinds of the demo course (1 Лекция,\n"
                      "            3 Справочный материал, 5 Видеоурок, 6 Аудиоурок, 8 Тест)\n"
                      "  --unix-group NAME  let the Unix group NAME (the students' accounts) write\n"
                      "            DIR and the store\n"
                      "  --server CONNINFO  create the tables in an existing empty PostgreSQL database\n"
                      "            instead (a libpq string or URI, no password in it), and the\n"
                      "            role uchebnik_student that the school's login roles join. The\n"
                      "            database must fold Cyrillic case (UTF-8 with a C.UTF-8 or\n"
                      "            ru_RU.UTF-8 ctype); another one is refused.\n"
                      "\n"
                      "Example: uchebnik-admin init /srv/course --kinds\n"),
        {kServerOption, kUnixGroupOption}, {QStringLiteral("--kinds")}, {QStringLiteral("DIR")}, RunInit, {}, true};
}
