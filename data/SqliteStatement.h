#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;
struct sqlite3_stmt;

namespace db {

// A statement of the workstation store that the SQLite driver prepared, run on the
// engine's own handle: the driver would cache every cell as a variant and convert all
// text to UTF-16 first. The rows come out as the datasets show them (as
// `FromEngine` makes them of the driver's values), the failures in the engine's words.
class SqliteStatement {
public:
    // What a select's columns are, found once per prepared statement and kept by the
    // caller for the next run of the same text.
    struct Columns {
        const sqlite3_stmt* statement = nullptr;
        int count = -1;
        QStringList names;   // as the driver names them
        QVector<bool> dates; // a date field by its name
        int rows = 0;        // found by the last run
    };

    // The statement behind `q`, which must be prepared by the SQLite driver; invalid otherwise.
    explicit SqliteStatement(const QSqlQuery& q);
    // Leaves the statement reset: an unfinished one would hold the store's read snapshot.
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the values by their ":name" markers. False, with nothing bound, when the
    // markers and `binds` do not match one to one: the driver's own way then runs it.
    bool Bind(const QVector<QPair<QString, QVariant>>& binds);
    bool IsSelect() const;
    // Runs a select to its end; raises EDatabaseError with the engine's text.
    void ReadAll(Columns& columns, QStringList& fields, QVector<QVector<QVariant>>& rows);
    // Runs the statement's first step, as the driver runs a statement that returns no rows.
    void Run();

private:
    [[noreturn]] void raise();
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace db
