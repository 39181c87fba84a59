/*
 * Runs the import command: it turns the parsed arguments into ImportOptions, leaves the work to
 * ImportCourse and prints the report that comes back. ImportCommand declares SRC and DIR, which
 * RunImport then reads as the first and second positional argument. The summary is printed only
 * after ImportCourse has returned, so an import that throws prints none of it.
 */
#include "legacy/LegacyCommands.h"

#include "command/ToolError.h"
#include "command/WriteAccess.h"
#include "legacy/LegacyImport.h"

#include <QDir>

namespace {

int RunImport(const AdminArgs& a, const AdminIo& io)
{
    ImportOptions options;
    if (a.values.contains(QStringLiteral("--codepage"))) {
        options.codepage = WholeNumber(a.values.value(QStringLiteral("--codepage")), QStringLiteral("--codepage"));
        // ImportCourse takes code page 0 as "use the one each table's header names", so a 0 typed
        // by the user is refused here instead of silently meaning that.
        if (options.codepage <= 0)
            throw EUsageError(AdminTool::tr("--codepage must be a code page number such as 1251 or 866."));
    }
    options.server = a.values.value(kServerOption);
    const QString group = UnixGroup(a);
    const QString src = a.positional[0];
    const QString dir = a.positional[1];
    const ImportReport report = ImportCourse(src, dir, options);
    PrintWarnings(io, report.warnings);
    io.Out(AdminTool::tr("Imported %1 into %2\n").arg(Shown(QDir(src).absolutePath()), Shown(report.storePath)));
    // A column of counts: the count with its word, right-aligned.
    int width = 0, rowsWidth = 11;
    QStringList rows;
    for (const ImportedTable& t : report.tables) {
        // Both widths must be known before the first line is printed, hence two passes over the
        // tables. The counts are at least 11 wide: "999 rows" (8 characters) is padded, while
        // "1234567 rows" (12) widens the column.
        width = qMax(width, int(t.table.size()));
        rows << AdminTool::tr("%n rows", nullptr, t.rows);
        rowsWidth = qMax(rowsWidth, int(rows.last().size()));
    }
    // rows was filled in the order of report.tables, so one index serves both. The negative width
    // aligns the table name to the left, the positive one aligns the count to the right.
    for (qsizetype i = 0; i < report.tables.size(); ++i) {
        const ImportedTable& t = report.tables[i];
        io.Out(AdminTool::tr("  %1 %2  from %3 (code page %4)\n")
                   .arg(t.table, -width)
                   .arg(rows[i], rowsWidth)
                   .arg(t.file)
                   .arg(t.codepage));
    }
    io.Out(AdminTool::tr("Passwords: %1; %2.\n")
               .arg(AdminTool::tr("%n hashed on the way in (Argon2id), none stored in clear", nullptr,
                                  report.passwordsHashed),
                    AdminTool::tr("%n students have no password", nullptr, report.studentsWithoutPassword)));
    // Compared as absolute paths, so that "." and the full name of the same folder count as equal;
    // the lesson files are then already beside the store.
    if (QDir(src).absolutePath() != QDir(dir).absolutePath())
        io.Out(AdminTool::tr("Lesson files were not copied: they stay in %1, and the textbook looks for them "
                             "beside the store.\n")
                   .arg(Shown(QDir(src).absolutePath())));
    // The Unix group matters only for a store in DIR; with a server it is not used here.
    if (options.server.isEmpty())
        SayWhoWrites(dir, report.storePath, group, io);
    else
        io.Out(WriteAccess::ServerNote(Shown(QDir(dir).absolutePath())));
    return kExitOk;
}

} // namespace

AdminCommand ImportCommand()
{
    return {QStringLiteral("import"), QStringLiteral("import SRC DIR [--codepage N] [--unix-group NAME | --server CONNINFO]"),
        AdminTool::tr("import a legacy course folder (Paradox tables)"),
        AdminTool::tr("Reads the eleven Paradox tables of the course folder SRC (.db files with their\n"
                      ".mb memo files, names in any case) and writes a new store DIR/uchebnik.sqlite.\n"
                      "DIR may be SRC itself; the legacy files are only read. Passwords are hashed on\n"
                      "the way in. The store appears whole or not at all: a missing, damaged or\n"
                      "encrypted table stops the import with the file's name, and no store is left.\n"
                      "Lesson files are not copied.\n"
                      "\n"
                      "  --codepage N   read the text of every table in code page N (e.g. 1251, 866)\n"
                      "                 instead of the one its header names\n"
                      "  --unix-group NAME  let the Unix group NAME (the students' accounts) write\n"
                      "                 DIR and the store, as the textbook must (the journal)\n"
                      "  --server CONNINFO  write the rows into that empty server database instead\n"
                      "                 of DIR/uchebnik.sqlite\n"),
        {QStringLiteral("--codepage"), kServerOption, kUnixGroupOption}, {}, {QStringLiteral("SRC"), QStringLiteral("DIR")}, RunImport};
}
