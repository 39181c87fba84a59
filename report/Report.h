#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "report/ItemAnalysis.h"
#include "report/StudentAnswers.h"

#include <optional>

// The teacher's results report: what the journal and the board say about groups of
// students, computed in the store with aggregate queries (the journal is never loaded).

struct ReportOptions {
    QStringList groups;     // kod_gruppa or group names; empty: every group
    QList<int> disciplines; // kod_disz; empty: every discipline
    QDate from, to;         // inclusive; invalid: open
    QString keyRoot;        // a workstation store's content root, where the tests' keys are
    std::optional<int> student; // kod_student whose answers are listed; none: no such section
};

struct ReportStudent {
    int kod = 0;
    QString fio;
};

// A lesson as the journal names it: by its n_uroka, with its discipline, topic and kind.
struct ReportLesson {
    int nUroka = 0;
    int wid = 0;
    QString discipline, topic, kind, path;
    int students = 0; // students of the group who opened it in the period
    int visits = 0;   // visit rows
};

// One student's results on one test in the period.
struct ReportCell {
    int last = 0;     // the grade of the latest row (date, then write order)
    int best = 0;
    int attempts = 0; // grade rows
};

struct ReportGroup {
    int kod = 0;
    QString name, speciality;
    QList<ReportStudent> students;      // by name
    QList<ReportLesson> tests;          // lessons of kind 8, by discipline, topic
    QList<ReportLesson> lessons;        // every other lesson, by discipline, topic, kind
    QHash<quint64, ReportCell> cells;   // CellKey(student, test)
    QMap<QDate, int> visitsPerDay;      // days with visits only

    static quint64 CellKey(int student, int nUroka) { return (quint64(quint32(student)) << 32) | quint32(nUroka); }
    const ReportCell* Cell(int student, int nUroka) const
    {
        const auto it = cells.constFind(CellKey(student, nUroka));
        return it == cells.constEnd() ? nullptr : &*it;
    }
};

struct ReportQuestion {
    QString komu, otKogo, group, text;
    QDate date;
};

struct ReportData {
    QString course;              // where the store is
    QStringList disciplines;     // names of the chosen disciplines; empty: all
    QDate from, to;              // as asked (invalid: open)
    QDateTime made;
    QList<ReportGroup> groups;
    QList<ReportQuestion> questions; // unanswered, oldest first
    QList<ReportItemTest> items;     // the question analysis of the groups' tests
    std::optional<ReportStudentAnswers> student; // as asked
};

// Turns off SQLite's memory statistics for the process. Every allocation of every
// connection updates them under one process-wide lock, and the engine is built without
// per-connection lookaside memory, so a whole school read on a connection per core spends
// most of its time queueing on that lock. Takes effect only before the process's first
// SQLite connection; returns whether it did (the report is the same either way).
bool SqliteWithoutMemoryStatistics();

// Computes the report. Raises EToolError for a group, discipline or student the store
// does not have, EDatabaseError when a query fails.
ReportData ComputeReport(const QSqlDatabase& db, const ReportOptions& options, const QString& course);

// A date of the command line: ISO 8601 (2026-12-01) or the locale's short format, as
// the program's date text writes it. Raises EUsageError naming `option` otherwise.
QDate ReportDate(const QString& text, const QString& option);

// Computes the report of the store in `dir` (or on `server`) and writes it to `file` and
// the question analysis as CSV to `itemsFile` (each whole or not at all; an empty name:
// not written). Returns the number of groups in it.
int WriteReport(const QString& dir, const QString& server, const ReportOptions& options, const QString& file,
                const QString& itemsFile = QString(), bool fieldNames = false);
