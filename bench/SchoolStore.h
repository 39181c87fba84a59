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

// The results report's school, on either engine: 20 000 students in 800 groups of 25, 20
// specialities of 10 disciplines each, 1 000 topics of 10 lessons (the tenth a test of a
// 30-question pool), 2 000 000 journal rows over one school year (100 per student in the
// disciplines of the student's speciality, a tenth of them grades) and 5 000 board
// questions. Rows are made by the engine from a counter. Fills an empty store (the answers
// table present and empty); raises EDatabaseError.
void FillReportSchool(QSqlDatabase& db);
// 25 kept answers for each grade row of that store (200 000 attempts, 5 000 000 answers).
void FillReportAnswers(QSqlDatabase& db);
