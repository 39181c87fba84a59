#pragma once

#include "data/UniqueCodes.h"

#include <QCoreApplication>
#include <QString>

// Codes that several rows share, in the words of a teacher.
class DuplicateCodes {
    Q_DECLARE_TR_FUNCTIONS(DuplicateCodes)

public:
    // "3 students share the student code 9 (kod_student)".
    static QString Describe(const schema::DuplicateCode& d);
    // Raises EToolError naming every duplicate code of `db`, with `then` after the list.
    static void Refuse(const QSqlDatabase& db, const QString& then);
};
