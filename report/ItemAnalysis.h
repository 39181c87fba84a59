#pragma once

#include <QCoreApplication>
#include <QIODevice>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// What the kept answers say about each question of a test: how often it was drawn, how
// often answered right, which letters were chosen, and whether strong students answer it
// better than weak ones (the classic item figures of test theory).
struct ReportItem {
    int question = 0;
    int drawn = 0;  // slots that showed it
    int right = 0;
    int choices[6] = {0, 0, 0, 0, 0, 0};    // none, A–E
    int topChoices[6] = {0, 0, 0, 0, 0, 0}; // the same among the top group's slots
    QString keyLine;                        // as the textbook reads it; empty: none
    std::optional<double> facility;         // right / drawn
    std::optional<double> discrimination;   // top group's share right minus the bottom's

    // The capitals A–E the key line holds (a choice is right when its letter is there).
    QString KeyLetters() const;
};

struct ReportItemTest {
    int nUroka = 0;
    QString discipline, topic, path;
    int pool = 0;        // kol_wo
    int attempts = 0;    // graded attempts with kept answers in the period
    int groupSize = 0;   // attempts in the top group (and in the bottom group)
    bool keyFound = false;
    QList<ReportItem> items; // questions 1..pool, and any drawn beyond it
};

class ItemAnalysis {
    Q_DECLARE_TR_FUNCTIONS(ItemAnalysis)

public:
    struct Lesson {
        int nUroka = 0;
        QString discipline, topic, path;
    };
    // The analysis of `tests` from the attempts of students of `groups` in the period
    // [from, to] (ISO text; empty: open). `keyRoot`: the content root whose otwet.txt
    // files hold the keys of a workstation store; on a server the key table is read.
    // Empty when the store keeps no answers.
    static QList<ReportItemTest> Compute(const QSqlDatabase& db, const QList<Lesson>& tests, const QList<int>& groups,
                                         const QString& from, const QString& to, const QString& keyRoot);

    // The figures as CSV in UTF-8 with a byte order mark, one row per test and question;
    // the header in the program's language or, with `fieldNames`, the field names.
    static void WriteCsv(const QList<ReportItemTest>& tests, QIODevice& out, bool fieldNames);
};
