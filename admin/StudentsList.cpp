/*
 * Implements the "students list" command, which prints the students as a tab-separated table.
 * RunStudentsList checks --header, opens the store for reading, takes all rows from ListStudents
 * and writes a header, one line per student and, apart from the table, the count.
 */
#include "admin/AdminCommands.h"

#include "admin/Students.h"
#include "command/NameRules.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QDir>

namespace {

int RunStudentsList(const AdminArgs& a, const AdminIo& io)
{
    // A missing and an empty --header both mean the translated header row; "fields" is the one
    // other value accepted, and it is checked before the store is opened.
    const QString header = a.values.value(QStringLiteral("--header"));
    if (!header.isEmpty() && header != QLatin1String("fields"))
        throw EUsageError(AdminTool::tr("--header knows only \"fields\" (the header row in field names)."));
    const auto store = StoreFor(a, db::StoreAccess::ReadOnly);
    const QList<StudentRow> rows = ListStudents(store->Db());
    // The choice changes the first row alone: "set" and "none" in the last column are translated
    // either way.
    if (header.isEmpty())
        io.Out(QStringList{AdminTool::tr("code"), AdminTool::tr("name"), AdminTool::tr("group code"), AdminTool::tr("group"),
                           AdminTool::tr("password")}
                   .join(QLatin1Char('\t'))
               + QLatin1Char('\n'));
    else
        io.Out(QStringLiteral("kod_student\tfio\tkod_gruppa\tgruppa\tpassword\n"));
    // The five values go into one arg call, so a marker such as "%5" inside a name is not
    // replaced. A NULL code or group gives an empty field, which keeps the number of columns the
    // same.
    for (const StudentRow& r : rows)
        io.Out(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(r.kod.toString(), NameRules::Escaped(r.fio), r.group.toString(), NameRules::Escaped(r.groupName),
                        r.hasPassword ? AdminTool::tr("set") : AdminTool::tr("none")));
    // Goes to the error stream, so output sent to a file or another program holds just the table.
    // The number is passed to tr to choose the plural form.
    io.Err(AdminTool::tr("%n students\n", nullptr, int(rows.size())));
    return kExitOk;
}

} // namespace

AdminCommand StudentsListCommand()
{
    return {QStringLiteral("students list"), QStringLiteral("students list {DIR | --server CONNINFO} [--header=fields]"), AdminTool::tr("list the students"),
        AdminTool::tr("Lists the students of the store in DIR, tab-separated: code, name, group code,\n"
                      "group name and whether a password is set (passwords are never shown). The\n"
                      "header row is in the program's language.\n"
                      "With --server CONNINFO, those of the server database.\n"
                      "\n"
                      "  --header=fields  the header row in the field names (kod_student, fio,\n"
                      "                   kod_gruppa, gruppa, password)\n"),
        {kServerOption, QStringLiteral("--header")}, {}, {QStringLiteral("DIR")}, RunStudentsList, {}, true};
}
