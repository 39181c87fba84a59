#pragma once

#include "command/AdminCommand.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class MediaProbe;

// One problem the check found in a course.
struct CheckProblem {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    QString code;    // stable, not translated: "lesson-file-missing"
    QVariant nn;     // the lesson's nn, null when the problem is not a lesson's
    QString where;   // discipline › topic › kind of the lesson
    QString path;    // the lesson's Path_f (or the file the problem is about)
    QString message; // what is wrong, in plain words

    bool isError() const { return severity == Severity::Error; }
};

// The course check: walks a course the way the windows read it.
class CourseCheck {
    Q_DECLARE_TR_FUNCTIONS(CourseCheck)

public:
    struct Options {
        QString cacheFile;                          // media probe cache; empty: none
        int threads = 0;                            // 0: one per processor, at least two
        std::function<void(int done, int total)> progress; // called from the calling thread
        QString store = QStringLiteral("DIR");      // the store as the fixes name it on a command line
    };

    // Every problem of the course in `db` with its files under the local folder `root`,
    // lessons first (by nn), then the other rows.
    static QList<CheckProblem> Run(const QSqlDatabase& db, const QString& root, const Options& options);

    // The checks of one lesson's file at a local path (a file to be added to a course):
    // page, medium or test folder by kind `wid`. Problems carry no nn.
    static QList<CheckProblem> CheckFile(const QString& localPath, const QVariant& wid, const QVariant& kolWo,
                                         MediaProbe& probe);

    // A page and the files it pulls in or links to, followed from page to page, that lie
    // in its folder or below (local paths, the page first). References that lead out of
    // the page's folder are listed in `outside` as written.
    static QStringList PageFiles(const QString& page, QStringList* outside);

    // The number of question pages 1.htm, 2.htm, ... present in a row from 1.
    static int QuestionPages(const QString& localFolder);
    // The numbers below the folder's highest numbered page that have no page.
    static QList<int> MissingQuestionPages(const QString& localFolder);

    static QString Line(const CheckProblem& p);  // the line printed for a person
    static QString Json(const CheckProblem& p);  // one JSON line, no line end
};

// Key lines longer than this may wrap in the test window's key memo (129 pixels wide,
// with a scroll bar and frame, in an 11-pixel font: about 14 capital letters).
inline constexpr int kKeyLineWrapChars = 14;

// The most of an answer key that is read, as the test window's key rule allows.
inline constexpr qint64 kKeyMaxBytes = 1024 * 1024;
