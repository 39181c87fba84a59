#pragma once

#include "legacy/Watchdog.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class LegacyImport {
    Q_DECLARE_TR_FUNCTIONS(LegacyImport)
};

struct ImportOptions {
    int codepage = 0; // 0: each table's own code page from its header
    legacy::BoundedLimits limits;
    QString server;   // libpq connection string: the rows go to that server database
};

struct ImportedTable {
    QString table;    // the store's table name
    QString file;     // the legacy file it came from (name only)
    int rows = 0;
    int codepage = 0; // the code page its text was read in
};

struct ImportReport {
    QString storePath;
    QList<ImportedTable> tables;
    int passwordsHashed = 0;
    int studentsWithoutPassword = 0;
    QStringList warnings;
};

// Imports a legacy course folder: reads the eleven Paradox tables of `src` (file names in
// any case, memo files beside them; nothing in `src` is written) and writes a new store
// in `dir`, which may be `src` itself. Text is converted from each table's code page (or
// options.codepage), dates and NULLs kept, memos kept as they are, passwords hashed. The
// store appears whole or not at all: every table is read and converted before anything
// is written, and the store is written under a temporary name and renamed at the end.
// Raises EToolError naming the file at fault.
ImportReport ImportCourse(const QString& src, const QString& dir, const ImportOptions& options);
