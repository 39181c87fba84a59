/*
 * Copies a workstation's SQLite store into a PostgreSQL database and reports what went over.
 * CopyStoreToServer checks the connection string and the source's codes before it opens the
 * target, then sends the schema tables with their row keys, the meta table, the kept answers and
 * the test keys through one target connection. Commit is the last step, so an exception from an
 * earlier one leaves without it. RunCopyStore makes a command of this and prints the report.
 */
#include "admin/CopyStore.h"

#include "admin/AdminCommands.h"
#include "command/DuplicateCodes.h"
#include "command/TestKeys.h"
#include "data/ServerGrading.h"

#include "core/Errors.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "command/WriteAccess.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

using db::Raise;

// The table name goes into the SQL as given, so the caller quotes it where letter case matters:
// CopyStoreToServer passes a quoted name for the source and a lower-case one for the server.
qint64 Count(const QSqlDatabase& db, const QString& table)
{
    const QString what = CopyStore::tr("Cannot count the rows of %1").arg(table);
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT count(*) FROM %1").arg(table), {}, db::Rows::Any, what);
    if (!q.next())
        Raise(q, what);
    return q.value(0).toLongLong();
}

// Copies the named columns of one table; returns the rows copied.
int CopyRows(const QSqlDatabase& from, QSqlDatabase& to, const QString& table, const QStringList& columns,
             const QString& order)
{
    // The source is read under the schema's own spelling, in quotes; on the server the same names
    // are used in lower case without quotes. `order` is not quoted here, so the caller does it, as
    // for the meta table's "key".
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    QSqlQuery read = db::Exec(from, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3").arg(quoted.join(QStringLiteral(", ")), table, order),
                              {}, db::Rows::ForwardOnly, CopyStore::tr("Cannot read table %1 of the workstation store").arg(table));
    QStringList lower, marks;
    for (const QString& c : columns) {
        lower << c.toLower();
        marks << QStringLiteral("?");
    }
    // Prepared once and run for each row. The marks follow the order of `columns`, as the SELECT
    // list does, so values are matched by position.
    QSqlQuery write = db::Prepare(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table.toLower(), lower.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                  db::Rows::Any, CopyStore::tr("Cannot write table %1 on the server").arg(table));
    int rows = 0;
    while (read.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << read.value(i);
        // `rows` counts finished rows, so the failing one is rows + 1: if the first insert fails,
        // the message says row 1.
        db::Run(write, row, CopyStore::tr("Cannot copy row %1 of table %2").arg(rows + 1).arg(table));
        ++rows;
    }
    // next() returns false at the end and on a read error alike; without this test a broken read
    // would pass for a shorter table.
    if (read.lastError().isValid())
        Raise(read, CopyStore::tr("Cannot read table %1 of the workstation store").arg(table));
    return rows;
}

} // namespace

CopyReport CopyStoreToServer(const QString& dir, const QString& server)
{
    db::ParseServer(server, CopyStore::tr("The --server connection string")); // a password is refused first
    CourseStore source(dir);
    const QSqlDatabase from = source.Db();
    // Runs while only the source is open, so a refusal comes before the target is opened.
    DuplicateCodes::Refuse(from, CopyStore::tr("The server keeps these codes unique: give those rows codes of their own "
                                               "in the workstation store, then copy again. Nothing was copied."));
    StoreBuilder target(QString(), server, false);
    QSqlDatabase to = target.Db();
    CopyReport report;
    const QString key = QLatin1String(schema::RowKey);
    for (const schema::Table& t : schema::Tables()) {
        // The row key too: the order of rows (first of equal names, last grade) stays.
        QStringList columns{key};
        for (const schema::Field& f : t.fields)
            columns << f.name;
        const int rows = CopyRows(from, to, t.name, columns, key);
        // The rows brought explicit keys, which do not advance the server's sequence; left alone,
        // a later insert would draw a key already in use. With false as its last argument, setval
        // makes the given number itself the next key: 8 when the highest key is 7, and 1 for an
        // empty table, where coalesce turns the null into 0.
        QSqlQuery seq(to);
        if (!seq.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) "
                                     "FROM %1")
                          .arg(t.name.toLower(), key)))
            Raise(seq, CopyStore::tr("Cannot set the row key of %1").arg(t.name));
        report.tables.append({t.name, rows});
    }
    const QString meta = QLatin1String(schema::MetaTable);
    report.tables.append({meta, CopyRows(from, to, meta, {QStringLiteral("key"), QStringLiteral("value")},
                                         QStringLiteral("\"key\""))});
    // Every table as the source has it, checked before anything is committed.
    for (const CopiedTable& c : std::as_const(report.tables)) {
        const qint64 want = Count(from, QLatin1Char('"') + c.table + QLatin1Char('"'));
        const qint64 got = Count(to, c.table.toLower());
        // The server's count must equal both the source's count taken now and the number of rows
        // CopyRows inserted. If 120 rows were copied and the source holds 121 by this time, the
        // copy is given up.
        if (want != got || got != c.rows)
            throw EToolError(CopyStore::tr("Table %1: %2 rows in the workstation store, %3 on the server; nothing "
                                           "was copied.")
                                 .arg(c.table)
                                 .arg(want)
                                 .arg(got));
    }
    // The answers the workstation kept, bound to the grade rows by their row keys.
    if (schema::HasAnswersTable(from)) {
        // Here the row key only sorts and is not copied. kod_zapisi still finds its grade row,
        // because the loop above carried the schema tables' keys over unchanged.
        const int answers = CopyRows(from, to, QLatin1String(schema::AnswersTable),
                                     {QStringLiteral("kod_zapisi"), QStringLiteral("nomer"), QStringLiteral("wopros"),
                                      QStringLiteral("wybor"), QStringLiteral("werno")},
                                     QLatin1String(schema::RowKey));
        report.tables.append({QLatin1String(schema::AnswersTable), answers});
    }
    // Works on the same connection, ahead of Commit. A test without a key does not stop the copy,
    // though it does stop CreateDemoCourse on a server; here it is passed on in keysMissing.
    const TestKeys::Outcome keys = TestKeys::LoadAll(to, dir);
    report.keysLoaded = keys.loaded;
    report.keysMissing = keys.missing;
    report.server = target.Commit();
    return report;
}

namespace {

int RunCopyStore(const AdminArgs& a, const AdminIo& io)
{
    // Parse lets an option be left out, so the one this command cannot do without is tested here.
    // DIR is a declared argument, so positional[0] exists by now.
    if (!a.values.contains(kServerOption))
        throw EUsageError(AdminTool::tr("The server is missing: give --server CONNINFO."));
    const CopyReport report = CopyStoreToServer(a.positional[0], a.values.value(kServerOption));
    io.Out(AdminTool::tr("Copied %1 to the server (%2):\n").arg(Shown(StoreFileOf(a.positional[0])), report.server));
    for (const CopiedTable& t : report.tables)
        io.Out(QStringLiteral("  %1 %2\n").arg(t.table, -12).arg(AdminTool::tr("%n rows", nullptr, t.rows), 12));
    io.Out(AdminTool::tr("Every table's row count checked; the password salt came along, so the students "
                         "keep their passwords.\n"));
    // Missing keys are only warned about; the exit code stays kExitOk.
    PrintWarnings(io, report.keysMissing);
    if (!report.keysLoaded.isEmpty())
        io.Out(AdminTool::tr("%n answer keys loaded into the server, where students cannot read them. The otwet.txt "
                             "files are still in %1, where they can: \"uchebnik-admin key load %1 --server CONNINFO "
                             "--remove\" deletes them.\n",
                             nullptr, int(report.keysLoaded.size()))
                   .arg(Shown(a.positional[0])));
    io.Out(WriteAccess::ServerNote(Shown(QDir(a.positional[0]).absolutePath())));
    return kExitOk;
}

} // namespace

AdminCommand CopyStoreCommand()
{
    return {QStringLiteral("copy-store"), QStringLiteral("copy-store DIR --server CONNINFO"),
        AdminTool::tr("copy a workstation store to a server"),
        AdminTool::tr("Creates the course schema in the empty server database CONNINFO (a libpq string\n"
                      "or URI, no password in it; a database with any course table is refused) and\n"
                      "copies DIR/uchebnik.sqlite into it in one transaction, the password salt\n"
                      "included, so students keep their passwords. Every table's row count is checked\n"
                      "before the copy is committed.\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunCopyStore};
}
