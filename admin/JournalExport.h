#pragma once

#include <QIODevice>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a comma, a
// quote, a line break or blanks at its ends; as it is otherwise. A text that starts with
// =, +, -, @, a tab or a carriage return, which a spreadsheet would take for a formula,
// is quoted with a ' in front inside the quotes, so that it shows as text.
QString CsvField(const QString& text);

struct JournalExportOptions {
    std::optional<int> student; // only this kod_student
    bool byteOrderMark = true;  // lets spreadsheets see UTF-8 without asking
};

// Writes the journal as CSV in UTF-8: a header row "student,discipline,topic,kind,date,grade"
// and one row per journal row that the journal window lists (its lesson, discipline, topic
// and kind exist), by student, discipline, topic, kind and date; dates as ISO 8601, an
// empty grade for a lesson opening; lines end in CRLF. Returns the number of rows.
int WriteJournalCsv(const QSqlDatabase& db, QIODevice& out, const JournalExportOptions& options);
