#pragma once

#include "data/UniqueCodes.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

// Codes that several rows share, in the words of a teacher.
class DuplicateCodes {
    Q_DECLARE_TR_FUNCTIONS(DuplicateCodes)

public:
    // "3 students share the student code 9: "Иванов", "Петров", "Орлов"" — the rows named
    // as the windows show them.
    static QString Describe(const QSqlDatabase& db, const schema::DuplicateCode& d);
    // What the shared code does to the textbook and what to do about it.
    static QString Consequence(const schema::DuplicateCode& d);
    // Raises EToolError naming every duplicate code of `db`, with `then` after the list.
    static void Refuse(const QSqlDatabase& db, const QString& then);
};
