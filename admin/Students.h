#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class Students {
    Q_DECLARE_TR_FUNCTIONS(Students)
};

// The students of a store and their passwords (stored only as hashes).
struct StudentRow {
    QVariant kod;       // kod_student
    QString fio;
    QVariant group;     // kod_gruppa
    QString groupName;  // empty when the group is not in gruppa
    bool hasPassword = false;
};

QList<StudentRow> ListStudents(const QSqlDatabase& db);

// Raise EToolError naming what to give when there is no such student or group.
void RequireStudent(const QSqlDatabase& db, int kodStudent);
void RequireGroup(const QSqlDatabase& db, int kodGruppa);

// Adds a student to an existing group with the next free code; returns the code.
// `warnings` gets a note when another student already has the same password.
int AddStudent(QSqlDatabase& db, const QString& fio, int group, const QString& password, QStringList& warnings);

// Stores the hash of a new password for the student; raises EToolError when there is
// no such student.
void SetPassword(QSqlDatabase& db, int kodStudent, const QString& password, QStringList& warnings);
