#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One student's test attempts with the answer of every slot, for a teacher who asks what
// exactly a student chose.
struct ReportSlot {
    int slot = 0;     // 1..25
    int question = 0; // the question's number in the test
    int choice = 0;   // 0 none, 1..5 A..E
    bool right = false;
};

struct ReportAttempt {
    qint64 key = 0; // the grade row's key
    int nUroka = 0;
    QString discipline, topic;
    QDate date;
    int grade = 0;
    QList<ReportSlot> answers; // empty: the store kept no answers of it
};

struct ReportStudentAnswers {
    int kod = 0;
    QString fio, group;
    bool answersKept = false; // the store has the answers table
    QList<ReportAttempt> attempts; // by date, then write order
};

class StudentAnswers {
    Q_DECLARE_TR_FUNCTIONS(StudentAnswers)

public:
    // The attempts of student `kod` in the period [from, to] (ISO text; empty: open), at
    // tests of `disciplines` (empty: any). Raises EToolError when the store has no such
    // student, EDatabaseError when a query fails.
    static ReportStudentAnswers Compute(const QSqlDatabase& db, int kod, const QList<int>& disciplines,
                                        const QString& from, const QString& to);
};
