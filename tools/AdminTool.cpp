/*
 * Turns the words of a command line into one call of a course store administration command and its
 * outcome into an exit code. RunAdminTool finds the entry in the table from Commands, Parse checks
 * the remaining words against that entry, and the entry's run function gets the result as
 * AdminArgs. The run functions here convert the option texts, hand the work to the other units and
 * report through AdminIo. Problems travel as exceptions to the handlers in RunAdminTool, which
 * print them and pick the exit code. The table also feeds the help texts, so what is listed and
 * what is accepted come from one place.
 */
#include "tools/AdminTool.h"

#include "data/Passwords.h"
#include "tools/AdminCommand.h"
#include "tools/CourseBuild.h"
#include "tools/CourseCheck.h"
#include "data/Schema.h"
#include "tools/CopyStore.h"
#include "tools/DemoCourse.h"
#include "tools/JournalExport.h"
#include "tools/LegacyImport.h"
#include "tools/PasswordInput.h"
#include "tools/Report.h"
#include "tools/StoreFile.h"
#include "tools/Students.h"
#include "tools/ToolError.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QSet>

// Opens the store that a command names, by folder or by server. Both values are passed on as they
// are: value() yields an empty string for an argument or option that was not given, so a command
// run with --server in place of DIR arrives here with an empty folder. It stands outside the
// unnamed namespace, so other units can link to it.
std::unique_ptr<CourseStore> StoreFor(const AdminArgs& a, db::StoreAccess access)
{
    return std::make_unique<CourseStore>(a.positional.value(0), a.values.value(kServerOption), access);
}

namespace {

// Used in the usage lines and in front of error messages. The example in the help of "init" spells
// the name out, so a change here has to be made there as well.
const char* const kProgram = "uchebnik-admin";

using Args = AdminArgs;
using Command = AdminCommand;


// For messages only: on Windows the slashes become backslashes. The store and file functions get
// the path as the user typed it.
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Accepts the whole text or nothing: "12a", an empty string and a number too large for int, such
// as 3000000000, all end in EUsageError with `what` naming the argument at fault. Zero and
// negative numbers pass, so a caller with a narrower range checks it itself, as RunImport does for
// the code page.
int WholeNumber(const QString& text, const QString& what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EUsageError(AdminTool::tr("%1 must be a whole number, not \"%2\".").arg(what, text));
    return n;
}

// Warnings do not change the outcome: the commands call this after their work has succeeded, then
// print their result and still return kExitOk.
void PrintWarnings(const AdminIo& io, const QStringList& warnings)
{
    for (const QString& w : warnings)
        io.Warn(w);
}

// Builds the store through StoreBuilder and reports only after Commit has returned. Parse has made
// sure that positional[0] exists; with --server in place of DIR it is an empty placeholder, so the
// folder passed on is empty in that case.
int RunInit(const Args& a, const AdminIo& io)
{
    const QString server = a.values.value(kServerOption);
    // The kinds go in the new store's own transaction: a failure leaves no store.
    StoreBuilder builder(server.isEmpty() ? a.positional[0] : QString(), server);
    QStringList kinds;
    if (a.flags.contains(QStringLiteral("--kinds"))) {
        // The handle lives in this block only, so it is gone again before Commit runs below.
        QSqlDatabase db = builder.Db();
        kinds = AddDemoKinds(db);
    }
    // The kinds are in the builder by now, so they are committed together with the tables. Their
    // names are printed further down, once nothing can undo them.
    const QString where = builder.Commit();
    if (builder.IsServer())
        io.Out(AdminTool::tr("Created the course schema on the server (%1) and the role %2.\n"
                             "Students sign in with login roles that belong to it, e.g. in psql:\n"
                             "  CREATE ROLE workstation1 LOGIN IN ROLE %2;  then  \\password workstation1\n")
                   .arg(where, QLatin1String(schema::StudentRole)));
    else
        io.Out(AdminTool::tr("Created an empty course store: %1\n").arg(Shown(where)));
    for (const QString& k : kinds)
        io.Out(k + QLatin1Char('\n'));
    return kExitOk;
}

// DIR is needed even with --server, because the lesson files go there while the rows go to the
// database.
int RunDemo(const Args& a, const AdminIo& io)
{
    CreateDemoCourse(a.positional[0], a.values.value(kServerOption));
    io.Out(AdminTool::tr("Created the demo course in %1\n").arg(Shown(QDir(a.positional[0]).absolutePath())));
    return kExitOk;
}

// Checks everything that can be checked before asking for the password: first the number, then the
// store, the student and the hashing strength. A mistake in the code is thus reported without
// anyone having typed a password for nothing.
int RunPasswd(const Args& a, const AdminIo& io)
{
    const int kod = WholeNumber(a.positional[1], QStringLiteral("KOD_STUDENT"));
    // Declared before db, so it is destroyed after it: the store object outlives the handle taken
    // from it. The other commands that hold both keep the same order.
    const auto store = StoreFor(a);
    QSqlDatabase db = store->Db();
    RequireStudent(db, kod);
    PasswordHasher::ForStore(db).RequireAcceptedStrength(); // before anyone types a password
    const QString password = ReadNewPassword(io);
    QStringList warnings;
    SetPassword(db, kod, password, warnings);
    PrintWarnings(io, warnings);
    io.Out(AdminTool::tr("The new password of student %1 is stored (as a hash).\n").arg(kod));
    return kExitOk;
}

// Imports first and prints afterwards from the returned report, so a failed import throws before
// any success line appears.
int RunImport(const Args& a, const AdminIo& io)
{
    ImportOptions options;
    // Without the option, options.codepage keeps its initial value and the tables are read in the
    // code page that their headers name.
    if (a.values.contains(QStringLiteral("--codepage"))) {
        options.codepage = WholeNumber(a.values.value(QStringLiteral("--codepage")), QStringLiteral("--codepage"));
        // WholeNumber has already refused text that is no number; this stops 0 and negative
        // numbers, which it lets through.
        if (options.codepage <= 0)
            throw EUsageError(AdminTool::tr("--codepage must be a code page number such as 1251 or 866."));
    }
    options.server = a.values.value(kServerOption);
    const QString src = a.positional[0];
    const QString dir = a.positional[1];
    const ImportReport report = ImportCourse(src, dir, options);
    PrintWarnings(io, report.warnings);
    io.Out(AdminTool::tr("Imported %1 into %2\n").arg(Shown(QDir(src).absolutePath()), Shown(report.storePath)));
    // A column of counts: the count with its word, right-aligned.
    int width = 0, rowsWidth = 11;
    // rows[i] is the finished text for report.tables[i]. It is built in a first pass because both
    // column widths must be known before the first line is printed. The count column is at least
    // 11 wide, so "12 rows" with its 7 characters gets four blanks in front, and a longer text
    // widens the column for every line.
    QStringList rows;
    for (const ImportedTable& t : report.tables) {
        width = qMax(width, int(t.table.size()));
        rows << AdminTool::tr("%n rows", nullptr, t.rows);
        rowsWidth = qMax(rowsWidth, int(rows.last().size()));
    }
    // Walks by index to pair each table with its text in rows. A negative width in arg() pads on
    // the right, so names are left-aligned and counts right-aligned.
    for (qsizetype i = 0; i < report.tables.size(); ++i) {
        const ImportedTable& t = report.tables[i];
        io.Out(AdminTool::tr("  %1 %2  from %3 (code page %4)\n")
                   .arg(t.table, -width)
                   .arg(rows[i], rowsWidth)
                   .arg(t.file)
                   .arg(t.codepage));
    }
    // Two counts need two tr() calls of their own, since %n takes one number per text; the results
    // are then put into the outer sentence.
    io.Out(AdminTool::tr("Passwords: %1; %2.\n")
               .arg(AdminTool::tr("%n hashed on the way in (Argon2id), none stored in clear", nullptr,
                                  report.passwordsHashed),
                    AdminTool::tr("%n students have no password", nullptr, report.studentsWithoutPassword)));
    // Compares absolute paths, so an import with SRC and DIR naming the same folder, one relative
    // and one absolute, prints no hint: the lesson files are beside the store already.
    if (QDir(src).absolutePath() != QDir(dir).absolutePath())
        io.Out(AdminTool::tr("Lesson files were not copied: they stay in %1, and the textbook looks for them "
                             "beside the store.\n")
                   .arg(Shown(QDir(src).absolutePath())));
    return kExitOk;
}

// The table goes to the normal output and the count to the error output, so a redirected list
// holds only the heading and the student lines.
int RunStudentsList(const Args& a, const AdminIo& io)
{
    const auto store = StoreFor(a, db::StoreAccess::ReadOnly);
    const QList<StudentRow> rows = ListStudents(store->Db());
    io.Out(QStringLiteral("kod_student\tfio\tkod_gruppa\tgruppa\tpassword\n"));
    // All five values go into one arg() call, which fills the markers in a single pass: a name
    // that contains something like "%4" is printed as it stands.
    for (const StudentRow& r : rows)
        io.Out(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(r.kod.toString(), r.fio, r.group.toString(), r.groupName,
                        r.hasPassword ? AdminTool::tr("set") : AdminTool::tr("none")));
    io.Err(AdminTool::tr("%n students\n", nullptr, int(rows.size())));
    return kExitOk;
}

// Name and group are options in the command line but required here. Parse cannot tell, so the
// function checks them itself, before it opens the store.
int RunStudentsAdd(const Args& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--fio")))
        throw EUsageError(AdminTool::tr("The student's name is missing: give --fio \"Surname Name\"."));
    if (!a.values.contains(QStringLiteral("--group")))
        throw EUsageError(AdminTool::tr("The student's group is missing: give --group KOD (a kod_gruppa)."));
    const QString fio = a.values.value(QStringLiteral("--fio"));
    const int group = WholeNumber(a.values.value(QStringLiteral("--group")), QStringLiteral("--group"));
    const auto store = StoreFor(a);
    QSqlDatabase db = store->Db();
    // Looked up before the password is read, for the same reason as the strength check after it.
    RequireGroup(db, group);
    PasswordHasher::ForStore(db).RequireAcceptedStrength(); // before anyone types a password
    const QString password = ReadNewPassword(io);
    QStringList warnings;
    const int kod = AddStudent(db, fio, group, password, warnings);
    PrintWarnings(io, warnings);
    io.Out(AdminTool::tr("Added student %1 (%2) to group %3; the password is stored as a hash.\n")
               .arg(kod)
               .arg(fio)
               .arg(group));
    return kExitOk;
}

// Writes the rows to standard output or to a file. The count goes to the error output in both
// cases, so that it never ends up inside the CSV.
int RunExportJournal(const Args& a, const AdminIo& io)
{
    JournalExportOptions options;
    if (a.values.contains(QStringLiteral("--student")))
        options.student = WholeNumber(a.values.value(QStringLiteral("--student")), QStringLiteral("--student"));
    // The mark is written unless the flag asks to leave it out.
    options.byteOrderMark = !a.flags.contains(QStringLiteral("--no-bom"));
    const auto store = StoreFor(a, db::StoreAccess::ReadOnly);
    QSqlDatabase db = store->Db();
    // Set only when --student was given; otherwise there is no student to look up and the export
    // is not narrowed to one.
    if (options.student)
        RequireStudent(db, *options.student);
    if (!a.values.contains(QStringLiteral("--output"))) {
        const int rows = WriteJournalCsv(db, *io.out, options);
        io.Err(AdminTool::tr("%n journal rows\n", nullptr, rows));
        return kExitOk;
    }
    const QString file = a.values.value(QStringLiteral("--output"));
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If
    // WriteJournalCsv throws or the disk fills up, an earlier export under the same name stays as
    // it was.
    QSaveFile out(file);
    // Opened without the Text flag, so line ends reach the file exactly as WriteJournalCsv writes
    // them on every platform.
    if (!out.open(QIODevice::WriteOnly))
        throw EToolError(AdminTool::tr("Cannot write \"%1\": %2.").arg(Shown(file), out.errorString()));
    const int rows = WriteJournalCsv(db, out, options);
    // Errors from earlier writes show up here too: commit() returns false if one of them failed,
    // so this check covers the whole export and must come before the success message.
    if (!out.commit())
        throw EToolError(AdminTool::tr("Cannot write \"%1\": %2.").arg(Shown(file), out.errorString()));
    io.Err(AdminTool::tr("%n journal rows written to %1\n", nullptr, rows).arg(Shown(file)));
    return kExitOk;
}

// The store in DIR is the source and the server the target, so both are needed here. Parse treats
// --server as optional, which is why its absence is caught in this function.
int RunCopyStore(const Args& a, const AdminIo& io)
{
    if (!a.values.contains(kServerOption))
        throw EUsageError(AdminTool::tr("The server is missing: give --server CONNINFO."));
    const CopyReport report = CopyStoreToServer(a.positional[0], a.values.value(kServerOption));
    io.Out(AdminTool::tr("Copied %1 to the server (%2):\n").arg(Shown(StoreFileOf(a.positional[0])), report.server));
    for (const CopiedTable& t : report.tables)
        io.Out(QStringLiteral("  %1 %2\n").arg(t.table, -12).arg(AdminTool::tr("%n rows", nullptr, t.rows), 12));
    io.Out(AdminTool::tr("Every table's row count checked; the password salt came along, so the students "
                         "keep their passwords.\n"));
    return kExitOk;
}

// Collects the filters, then leaves opening the store and writing the page to WriteReport. Its
// texts use the translation context "Report" instead of AdminTool's; a changed context would lose
// their translations.
int RunReport(const Args& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--output")))
        throw EUsageError(QCoreApplication::translate("Report", "Where to write the report is missing: give --output FILE.html."));
    ReportOptions options;
    // Groups stay text because they may be given by code or by name, while a discipline is a code
    // and must convert to a number. An option that was not given yields an empty list, which for
    // groups means all of them.
    options.groups = a.lists.value(QStringLiteral("--group"));
    for (const QString& d : a.lists.value(QStringLiteral("--discipline")))
        options.disciplines << WholeNumber(d, QStringLiteral("--discipline"));
    // A bound that is not given stays unset in options. The option's name goes along with the text
    // to ReportDate, as it does to WholeNumber.
    if (a.values.contains(QStringLiteral("--from")))
        options.from = ReportDate(a.values.value(QStringLiteral("--from")), QStringLiteral("--from"));
    if (a.values.contains(QStringLiteral("--to")))
        options.to = ReportDate(a.values.value(QStringLiteral("--to")), QStringLiteral("--to"));
    const QString file = a.values.value(QStringLiteral("--output"));
    const int groups = WriteReport(a.positional.value(0), a.values.value(kServerOption), options, file);
    io.Err(QCoreApplication::translate("Report", "Report on %n group(s) written to %1\n", nullptr, groups).arg(Shown(file)));
    return kExitOk;
}

// The table is built on the first call and kept until the program ends, so the pointers that
// FindCommand returns stay valid. The texts are translated at that moment too: a translator
// installed after the first call has no effect on them. The order of the entries is the order in
// the overview and the order of the search. A new command needs an entry here or in one of the two
// lists appended at the end.
const QList<Command>& Commands()
{
    static const QList<Command> commands = QList<Command>{
        {QStringLiteral("init"), QStringLiteral("init DIR [--kinds] (--server CONNINFO for DIR)"),
         AdminTool::tr("create an empty course store in DIR or on a server"),
         AdminTool::tr("Creates DIR/uchebnik.sqlite with the eleven course tables and no rows. DIR is made\n"
                       "when it does not exist. A folder that already holds a store is refused.\n"
                       "\n"
                       "  --kinds   also fill the lesson kinds of the demo course (1 Лекция,\n"
                       "            3 Справочный материал, 5 Видеоурок, 6 Аудиоурок, 8 Тест)\n"
                       "  --server CONNINFO  create the tables in an existing empty PostgreSQL database\n"
                       "            instead (a libpq string or URI, no password in it), and the\n"
                       "            role uchebnik_student that the school's login roles join. The\n"
                       "            database must fold Cyrillic case (UTF-8 with a C.UTF-8 or\n"
                       "            ru_RU.UTF-8 ctype); another one is refused.\n"
                       "\n"
                       "Example: uchebnik-admin init /srv/course --kinds\n"),
         {kServerOption}, {QStringLiteral("--kinds")}, {QStringLiteral("DIR")}, RunInit, {}, true},
        {QStringLiteral("demo"), QStringLiteral("demo DIR [--server CONNINFO]"), AdminTool::tr("create the demo course in DIR"),
         AdminTool::tr("Creates the demo course in DIR: a store with specialities, groups, students,\n"
                       "disciplines, topics and lessons, and the lesson files. A folder that already\n"
                       "holds a store is refused.\n"
                       "\n"
                       "  --server CONNINFO  put the rows into that empty server database; DIR gets\n"
                       "                     the lesson files only\n"),
         {kServerOption}, {}, {QStringLiteral("DIR")}, RunDemo},
        {QStringLiteral("import"), QStringLiteral("import SRC DIR [--codepage N] [--server CONNINFO]"),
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
                       "  --server CONNINFO  write the rows into that empty server database instead\n"
                       "                 of DIR/uchebnik.sqlite\n"),
         {QStringLiteral("--codepage"), kServerOption}, {}, {QStringLiteral("SRC"), QStringLiteral("DIR")}, RunImport},
        {QStringLiteral("students list"), QStringLiteral("students list DIR (--server CONNINFO for DIR)"), AdminTool::tr("list the students"),
         AdminTool::tr("Lists the students of the store in DIR, tab-separated: code, name, group code,\n"
                       "group name and whether a password is set (passwords are never shown).\n"
                       "With --server CONNINFO, those of the server database.\n"),
         {kServerOption}, {}, {QStringLiteral("DIR")}, RunStudentsList, {}, true},
        {QStringLiteral("students add"), QStringLiteral("students add DIR --fio NAME --group KOD (--server CONNINFO for DIR)"),
         AdminTool::tr("add a student; password from standard input"),
         AdminTool::tr("Adds a student with the next free code to the group KOD (a kod_gruppa). The\n"
                       "password is read from standard input (asked twice, without echo, on a\n"
                       "terminal) and stored as a hash. A warning says when another student has the\n"
                       "same password: the sign-in finds the first of them only. With --server\n"
                       "CONNINFO in place of DIR, in the server database.\n"),
         {QStringLiteral("--fio"), QStringLiteral("--group"), kServerOption}, {}, {QStringLiteral("DIR")}, RunStudentsAdd, {}, true},
        {QStringLiteral("passwd"), QStringLiteral("passwd DIR KOD_STUDENT (--server CONNINFO for DIR)"),
         AdminTool::tr("set a student's password from standard input"),
         AdminTool::tr("Stores the hash of a new password for the student KOD_STUDENT. The password is\n"
                       "read from standard input: one line, taken as it is (blanks count); on a\n"
                       "terminal it is asked twice without echo. With --server CONNINFO in place of\n"
                       "DIR, in the server database.\n"),
         {kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("KOD_STUDENT")}, RunPasswd, {}, true},
        {QStringLiteral("export-journal"), QStringLiteral("export-journal DIR [--student KOD] [--output FILE] [--no-bom] (--server CONNINFO for DIR)"),
         AdminTool::tr("write the journal as CSV"),
         AdminTool::tr("Writes the journal as CSV (UTF-8, RFC 4180) with the columns student,\n"
                       "discipline, topic, kind, date (ISO 8601) and grade, one row per journal row\n"
                       "that the journal window lists, to standard output or FILE. A cell that a\n"
                       "spreadsheet would take for a formula (=, +, -, @ first) gets a ' in front.\n"
                       "\n"
                       "  --student KOD  only this student's rows\n"
                       "  --output FILE  write FILE instead of standard output\n"
                       "  --no-bom       leave out the byte order mark that tells spreadsheets the\n"
                       "                 text is UTF-8\n"
                       "  --server CONNINFO  in place of DIR: the journal of the server database\n"),
         {QStringLiteral("--student"), QStringLiteral("--output"), kServerOption}, {QStringLiteral("--no-bom")}, {QStringLiteral("DIR")}, RunExportJournal, {}, true},
        {QStringLiteral("copy-store"), QStringLiteral("copy-store DIR --server CONNINFO"),
         AdminTool::tr("copy a workstation store to a server"),
         AdminTool::tr("Creates the course schema in the empty server database CONNINFO (a libpq string\n"
                       "or URI, no password in it; a database with any course table is refused) and\n"
                       "copies DIR/uchebnik.sqlite into it in one transaction, the password salt\n"
                       "included, so students keep their passwords. Every table's row count is checked\n"
                       "before the copy is committed.\n"),
         {kServerOption}, {}, {QStringLiteral("DIR")}, RunCopyStore},
        {QStringLiteral("report"),
         QStringLiteral("report DIR [--group G]... [--discipline KOD]... [--from DATE] [--to DATE] --output FILE.html (--server CONNINFO for DIR)"),
         QCoreApplication::translate("Report", "write the results report of groups as an HTML page"),
         QCoreApplication::translate("Report",
                                     "Writes one self-contained HTML page in Russian about the groups' results in the\n"
                                     "period: per group the last and best grade and attempts of each student on each\n"
                                     "test, the averages, the grade distribution of each test, how many students\n"
                                     "opened each lesson (lessons nobody opened are marked) and the visits per day;\n"
                                     "then the questions on the board that wait for an answer, oldest first. The page\n"
                                     "needs no network and no script and prints on A4.\n"
                                     "\n"
                                     "  --group G         a group, by kod_gruppa or name; repeat for several\n"
                                     "                    (default: every group)\n"
                                     "  --discipline KOD  only this discipline (a kod_disz); repeat for several\n"
                                     "  --from DATE       first day of the period, inclusive\n"
                                     "  --to DATE         last day of the period, inclusive\n"
                                     "                    (DATE: 2026-12-01 or the locale's short format)\n"
                                     "  --output FILE     the page to write\n"
                                     "  --server CONNINFO in place of DIR: the rows of the server database\n"),
         {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--output"), kServerOption}, {}, {QStringLiteral("DIR")}, RunReport,
         {QStringLiteral("--group"), QStringLiteral("--discipline")}, true},
    } + CourseCheckCommands() + CourseBuildCommands();
    return commands;
}

// Lists the usage and summary of each command in the table, followed by the two entries that are
// not in it, help and --version.
QString Overview()
{
    QString s = AdminTool::tr("Usage: %1 COMMAND [ARGUMENTS]\n\n"
                              "Administration of the electronic textbook's course store (DIR/uchebnik.sqlite).\n\n"
                              "Commands:\n")
                    .arg(QLatin1String(kProgram));
    for (const Command& c : Commands()) {
        // The summaries start in one column. "demo DIR [--server CONNINFO]" has 28 characters and
        // is padded with 8 blanks to 36; a longer usage, such as that of "init", gets a line to
        // itself and its summary follows on the next one, indented by the same 36 blanks.
        if (c.usage.size() <= 36)
            s += QStringLiteral("  %1 %2\n").arg(c.usage, -36).arg(c.summary);
        else
            s += QStringLiteral("  %1\n  %2 %3\n").arg(c.usage, QString(36, QLatin1Char(' ')), c.summary);
    }
    s += QStringLiteral("  %1 %2\n").arg(QStringLiteral("help [COMMAND]"), -36).arg(AdminTool::tr("this text, or a command's help"));
    s += QStringLiteral("  %1 %2\n").arg(QStringLiteral("--version"), -36).arg(AdminTool::tr("the program's version"));
    s += AdminTool::tr("\n\"%1 COMMAND --help\" describes a command.\n"
                       "Exit codes: 0 done, 1 failed, 2 wrong use of the command line.\n")
             .arg(QLatin1String(kProgram));
    return s;
}

// Adds no line end of its own, so a command's help text has to end with one, as those in the table
// above do.
QString CommandHelp(const Command& c)
{
    return AdminTool::tr("Usage: %1 %2\n\n%3").arg(QLatin1String(kProgram), c.usage, c.help);
}

// The command named by the first one or two words, and how many words it took.
const Command* FindCommand(const QStringList& args, int& words)
{
    // Compares whole words. For "students add DIR", the entry "students add" matches the first two
    // words and sets words to 2, so the caller's remaining words begin at DIR. "students" alone is
    // shorter than either two-word name and matches neither. The first match wins, so a one-word
    // command placed before a longer one with the same first word would hide it.
    for (const Command& c : Commands()) {
        const QStringList name = c.name.split(QLatin1Char(' '));
        if (args.size() >= name.size() && args.mid(0, name.size()) == name) {
            words = int(name.size());
            return &c;
        }
    }
    // `words` is left untouched here; the caller must look at the pointer first.
    return nullptr;
}

// The bare word "help" is not included, because after a command it may be an ordinary argument,
// for example a folder of that name.
bool IsHelp(const QString& a)
{
    return a == QLatin1String("--help") || a == QLatin1String("-h");
}

// Sorts the words after the command name into arguments, values, lists and flags, and throws
// EUsageError for what the command does not accept. When it returns, positional has exactly as
// many entries as c.arguments, which is why the run functions index it without a check. What the
// values mean is left to them.
Args Parse(const Command& c, const QStringList& rest)
{
    Args a;
    bool optionsEnded = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QString& arg = rest[i];
        // A lone "-" counts as an argument, and so does every word after "--", whatever it begins
        // with.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            a.positional << arg;
            continue;
        }
        // The "--" itself is dropped. It lets an argument begin with a dash: after it, "-course"
        // is taken as a folder instead of an unknown option.
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool inlineValue = false;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // Only the first "=" separates, so --server=host=db gives the name "--server" and the
        // value "host=db". Words with a single dash are not split.
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inlineValue = true;
        }
        if (c.listOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= rest.size())
                    throw EUsageError(AdminTool::tr("%1 needs a value.").arg(name));
                // The next word is taken whatever it looks like, and the index moves past it so
                // that it is not read again as an argument. With "--group -5" the value is "-5".
                value = rest[++i];
            }
            // Repeats add up in the order given, unlike the single options below, where a second
            // one is an error.
            a.lists[name] << value;
        } else if (c.valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= rest.size())
                    throw EUsageError(AdminTool::tr("%1 needs a value.").arg(name));
                value = rest[++i];
            }
            // Refused instead of letting the last one win, so that a long command line cannot
            // silently drop a value.
            if (a.values.contains(name))
                throw EUsageError(AdminTool::tr("%1 is given twice.").arg(name));
            a.values.insert(name, value);
        } else if (c.flagOptions.contains(name) && !inlineValue) {
            // A flag written with a value, such as --kinds=yes, does not get here and is reported
            // as an unknown option.
            a.flags.insert(name);
        } else {
            throw EUsageError(AdminTool::tr("\"%1\" knows no option %2.").arg(c.name, name));
        }
    }
    // --server in place of DIR: the other arguments keep their places.
    if (c.serverReplacesDir && a.values.contains(kServerOption))
        a.positional.prepend(QString());
    // Counted after the placeholder for DIR has been put in front. "passwd --server C 17" has
    // become an empty string and "17", so the code is still at index 1. For "import SRC" the size
    // is 1 and the message names c.arguments[1], DIR.
    if (a.positional.size() < c.arguments.size())
        throw EUsageError(AdminTool::tr("%1 is missing.").arg(c.arguments[a.positional.size()]));
    // This also catches DIR given together with --server where one replaces the other: "passwd
    // --server C DIR 17" makes three entries for two arguments, and "17" is refused as one too
    // many.
    if (a.positional.size() > c.arguments.size())
        throw EUsageError(AdminTool::tr("\"%1\" takes no further argument \"%2\".")
                              .arg(c.name, a.positional[c.arguments.size()]));
    // Starts at 1 when index 0 is the placeholder put in for --server, which is empty on purpose.
    // An empty string typed by the user, for instance from an unset shell variable, is stopped
    // here before it can pass for that placeholder.
    for (qsizetype i = c.serverReplacesDir && a.values.contains(kServerOption) ? 1 : 0; i < a.positional.size(); ++i)
        if (a.positional[i].isEmpty())
            throw EUsageError(AdminTool::tr("An empty argument was given; name a folder or a code."));
    return a;
}

} // namespace

// Asked-for help goes to the normal output with kExitOk; the same overview after a wrong call goes
// to the error output with kExitUsage, so scripts can tell them apart.
int RunAdminTool(const QStringList& args, const AdminIo& io)
{
    const QString program = QLatin1String(kProgram);
    if (args.isEmpty()) {
        io.Err(Overview());
        return kExitUsage;
    }
    // "help" counts as a request for the overview only when it stands alone. "help init" goes on
    // below, where the word is removed and the command looked up.
    if (IsHelp(args.first()) || (args.first() == QLatin1String("help") && args.size() == 1)) {
        io.Out(Overview());
        return kExitOk;
    }
    int words = 0;
    const bool helpCommand = args.first() == QLatin1String("help");
    // Not empty at this point: no words at all and "help" alone have both returned above. The call
    // of first() further down relies on that.
    const QStringList named = helpCommand ? args.mid(1) : args;
    const Command* command = FindCommand(named, words);
    if (!command) {
        // "students" alone, or an unknown word.
        const QString word = named.first();
        // The second words of the commands that begin with this word. "students" finds "list" and
        // "add", and the message says it needs one of them. The blank in the comparison keeps
        // "stud" from matching, so that is reported as unknown.
        QStringList next;
        for (const Command& c : Commands())
            if (c.name.startsWith(word + QLatin1Char(' ')))
                next << QLatin1Char('"') + c.name.mid(word.size() + 1) + QLatin1Char('"');
        if (!next.isEmpty())
            io.Err(AdminTool::tr("%1: \"%2\" needs %3.\n\n").arg(program, word, next.join(AdminTool::tr(" or "))));
        else
            io.Err(AdminTool::tr("%1: unknown command \"%2\".\n\n").arg(program, word));
        io.Err(Overview());
        return kExitUsage;
    }
    const QStringList rest = named.mid(words);
    // Decided before Parse, so help appears even when required arguments are missing. A --help or
    // -h anywhere after the command name counts, also where it would have been an option's value.
    if (helpCommand || std::any_of(rest.begin(), rest.end(), IsHelp)) {
        io.Out(CommandHelp(*command));
        return kExitOk;
    }
    // Covers both parsing and running, because the run functions throw EUsageError too, for
    // example when --fio is missing. Handlers are tried from top to bottom, so the one for wrong
    // use comes first and keeps its own exit code and usage line.
    try {
        const Args parsed = Parse(*command, rest);
        return command->run(parsed, io);
    } catch (const EUsageError& e) {
        io.Err(AdminTool::tr("%1: %2\nUsage: %1 %3\n\"%1 %4 --help\" tells more.\n")
                   .arg(program, e.Message(), command->usage, command->name));
        return kExitUsage;
    } catch (const Exception& e) {
        QString text = e.Message();
        if (!text.isEmpty() && text.back() > QLatin1Char('.'))
            text += QLatin1Char('.');
        io.Err(QStringLiteral("%1: %2\n").arg(program, text));
        return kExitFailed;
    } catch (const std::exception& e) {
        // what() returns plain bytes, which are read here in the system's own 8-bit encoding.
        io.Err(QStringLiteral("%1: %2\n").arg(program, QString::fromLocal8Bit(e.what())));
        return kExitFailed;
    }
}
