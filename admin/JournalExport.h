#pragma once

#include "command/CsvField.h"

#include <QIODevice>
#include <QSqlDatabase>
#include <QString>

#include <optional>


struct JournalExportOptions {
    std::optional<int> student; // only this kod_student
    bool byteOrderMark = true;  // lets spreadsheets see UTF-8 without asking
    bool fieldNames = false;    // the header row in field names, not in the program's language
};

// Writes the journal as CSV in UTF-8: a header row "student,discipline,topic,kind,date,grade"
// (in the program's language unless fieldNames)
// and one row per journal row that the journal window lists (its lesson, discipline, topic
// and kind exist), by student, discipline, topic, kind and date; dates as ISO 8601, an
// empty grade for a lesson opening; lines end in CRLF. Returns the number of rows.
int WriteJournalCsv(const QSqlDatabase& db, QIODevice& out, const JournalExportOptions& options);
