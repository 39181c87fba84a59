#pragma once

#include <QSqlDatabase>
#include <QString>

// The school-scale course store that benchmarks share, on either engine: 20 000 students
// in 400 groups of 4 specialities, 40 disciplines with 10 topics of 10 lessons each, and
// 2 000 000 journal rows spread evenly over the students (100 each, visits and grades).
// The store must have the schema and its salt. Students 1 to kRealPasswords have the
// password "parol<kod>" hashed with the store's salt; the others a random hash (hashing
// 20 000 passwords would take 20 minutes and measures nothing the sign-in does).
struct SchoolScale {
    int students = 20000;
    int groups = 400;
    int specialities = 4;
    int disciplines = 40;
    int topicsPerDiscipline = 10;
    int lessonsPerTopic = 10;
    qint64 journalRows = 2000000;
};

inline constexpr int kRealPasswords = 10;
QString SchoolPassword(int kodStudent); // "parol<kod>"

// Fills an empty store; raises EDatabaseError.
void FillSchoolStore(QSqlDatabase& db, const SchoolScale& scale = SchoolScale());
