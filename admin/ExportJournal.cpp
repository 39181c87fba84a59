/*
 * Runs the command that writes the journal as CSV to standard output or to a file.
 * RunExportJournal turns the parsed options into JournalExportOptions, opens the store read-only,
 * and passes both to WriteJournalCsv. Options and the student are checked before any output is
 * opened.
 */
#include "admin/AdminCommands.h"

#include "admin/JournalExport.h"
#include "admin/Students.h"
#include "command/StoreFile.h"
#include "command/OutputFile.h"
#include "command/ToolError.h"

#include <QDir>

namespace {

int RunExportJournal(const AdminArgs& a, const AdminIo& io)
{
    JournalExportOptions options;
    if (a.values.contains(QStringLiteral("--student")))
        options.student = WholeNumber(a.values.value(QStringLiteral("--student")), QStringLiteral("--student"));
    options.byteOrderMark = !a.flags.contains(QStringLiteral("--no-bom"));
    const QString header = a.values.value(QStringLiteral("--header"));
    // A missing --header and an empty one both leave the header row in the program's language;
    // "fields" switches to field names, and another word is refused before the store is opened.
    if (!header.isEmpty() && header != QLatin1String("fields"))
        throw EUsageError(AdminTool::tr("--header knows only \"fields\" (the header row in field names)."));
    options.fieldNames = !header.isEmpty();
    // Keep `store` in scope for the whole function: `db` is taken from it and used until the last
    // row is written.
    const auto store = StoreFor(a, db::StoreAccess::ReadOnly);
    QSqlDatabase db = store->Db();
    // Checked ahead of the output, so an unknown student ends in an error and not in a CSV without
    // rows.
    if (options.student)
        RequireStudent(db, *options.student);
    if (!a.values.contains(QStringLiteral("--output"))) {
        const int rows = WriteJournalCsv(db, *io.out, options);
        // The count goes to Err because standard output carries the CSV itself, which may be piped
        // into another program.
        io.Err(AdminTool::tr("%n journal rows\n", nullptr, rows));
        return kExitOk;
    }
    const QString file = a.values.value(QStringLiteral("--output"));
    OutputFile out(file);
    const int rows = WriteJournalCsv(db, out.Device(), options);
    // Reached only when all rows were written; an exception from WriteJournalCsv skips it.
    out.Commit();
    io.Err(AdminTool::tr("%n journal rows written to %1\n", nullptr, rows).arg(Shown(file)));
    return kExitOk;
}

} // namespace

AdminCommand ExportJournalCommand()
{
    // The closing true lets --server take the place of DIR, so Parse puts an empty first argument
    // where the folder would stand.
    return {QStringLiteral("export-journal"), QStringLiteral("export-journal {DIR | --server CONNINFO} [--student KOD] [--output FILE] [--no-bom] [--header=fields]"),
        AdminTool::tr("write the journal as CSV"),
        AdminTool::tr("Writes the journal as CSV (UTF-8, RFC 4180) with the columns student,\n"
                      "discipline, topic, kind, date (ISO 8601) and grade, one row per journal row\n"
                      "that the journal window lists, to standard output or FILE; the header row is\n"
                      "in the program's language. A cell that a spreadsheet would take for a formula\n"
                      "(=, +, -, @ first) gets a ' in front.\n"
                      "\n"
                      "  --header=fields  the header row in the field names above\n"
                      "  --student KOD  only this student's rows\n"
                      "  --output FILE  write FILE instead of standard output\n"
                      "  --no-bom       leave out the byte order mark that tells spreadsheets the\n"
                      "                 text is UTF-8\n"
                      "  --server CONNINFO  in place of DIR: the journal of the server database\n"),
        {QStringLiteral("--student"), QStringLiteral("--output"), QStringLiteral("--header"), kServerOption}, {QStringLiteral("--no-bom")}, {QStringLiteral("DIR")}, RunExportJournal, {}, true};
}
