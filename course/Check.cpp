/*
 * Implements the check command: CheckCommand describes its arguments and help, and names RunCheck
 * as the handler. RunCheck first lets a writing connection clear a leftover journal, then opens
 * the store read-only and collects the problems of the course. A file store is also tested for
 * permissions that shut the students out. Problems go to the output stream, while the progress bar
 * and the closing counts go to the error stream, so that the lines can be piped or parsed.
 */
#include "course/CourseCommands.h"

#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "course/CourseCheck.h"
#include "course/MediaProbe.h"
#include "command/WriteAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Redraws the bar in place, as "\r" returns to the start of the line without a new one. The
// division rounds down: 5 of 20 lessons give 5 * 30 / 20 = 7 marks and 23 dots. A total of 0 gives
// a full bar instead of a division by zero.
void DrawProgress(const AdminIo& io, int done, int total)
{
    constexpr int width = 30;
    const int filled = total > 0 ? int(qint64(done) * width / total) : width;
    io.Err(QStringLiteral("\r%1 [%2%3] %4/%5")
               .arg(CourseCheck::tr("Checking lessons"), QString(filled, QLatin1Char('#')),
                    QString(width - filled, QLatin1Char('.')))
               .arg(done)
               .arg(total));
}

// A journal left beside the store by a writer killed mid-write: students who may only
// read cannot open the store until someone who may write rolls it back, which SQLite does
// on the first read of a connection that may write. Says so when it did.
void RollBackHotJournal(const QString& dir, const AdminIo& io)
{
    const QString journal = StoreFileOf(dir) + QStringLiteral("-journal");
    // QFileInfo reports size 0 for a missing file too, so one test covers both no journal and an
    // empty one. The folder must be writable as well as the store, because finishing the rollback
    // removes the journal from it.
    if (QFileInfo(journal).size() == 0 || !QFileInfo(StoreFileOf(dir)).isWritable() || !QFileInfo(dir).isWritable())
        return;
    try {
        StoreHandle writer(StoreFileOf(dir), db::StoreAccess::Write);
        QSqlQuery q(writer.Db());
        // SQLite looks for a hot journal when it first reads, not when it opens, so some query has
        // to run. Its result is not needed; the journal's size afterwards tells whether the
        // rollback took place.
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Exception&) {
        return; // the check's own opening reports it
    }
    // A new QFileInfo is made so that the size comes from the disk as it is now, after the writer
    // has gone out of scope.
    if (QFileInfo(journal).size() == 0)
        io.Err(CourseCheck::tr("Rolled back a write that was cut off (the journal %1 left by a program that ended "
                               "mid-write); students who may only read can open the store again.\n")
                   .arg(Shown(journal)));
}

int RunCheck(const AdminArgs& a, const AdminIo& io)
{
    const QString dir = a.positional[0];
    if (!QFileInfo(dir).isDir())
        throw EToolError(CourseCheck::tr("\"%1\" is not a folder; give the course folder (the content root).")
                             .arg(QDir::toNativeSeparators(dir)));
    // This has to come before the read-only opening below, since such a connection cannot roll the
    // journal back itself. A server database has no journal file beside DIR.
    if (!a.values.contains(kServerOption))
        RollBackHotJournal(dir, io);
    // With --server the rows come from there; the files are still DIR's.
    CourseStore store(dir, a.values.value(kServerOption), db::StoreAccess::ReadOnly);
    CourseCheck::Options options;
    // An empty file name stands for working without the cache.
    options.cacheFile = a.flags.contains(QStringLiteral("--no-cache")) ? QString() : MediaProbe::DefaultCacheFile();
    options.store = a.values.contains(kServerOption) ? QStringLiteral("--server \"%1\"").arg(a.values.value(kServerOption))
                                                     : Shown(dir);
    const bool bar = io.errFd >= 0;
    // The callback holds io by reference, which is valid because io outlives the call to Run.
    if (bar)
        options.progress = [&io](int done, int total) { DrawProgress(io, done, total); };
    QList<CheckProblem> problems = CourseCheck::Run(store.Db(), dir, options);
    // File permissions matter only when the rows live in a file; an empty text from OwnerOnly
    // means there is nothing to report.
    if (!a.values.contains(kServerOption)) {
        const QString closed = WriteAccess::OwnerOnly(QFileInfo(dir).absoluteFilePath(), store.File(),
                                                      a.values.value(kUnixGroupOption));
        if (!closed.isEmpty()) {
            CheckProblem p;
            p.severity = CheckProblem::Severity::Warning;
            p.code = QStringLiteral("store-owner-only");
            p.path = store.File();
            p.message = closed;
            problems << p;
        }
    }
    // Returns to the start of the line and erases it, so that no remains of the bar stand before
    // the first problem on a terminal.
    if (bar)
        io.Err(QStringLiteral("\r\033[K"));
    const bool json = a.flags.contains(QStringLiteral("--json"));
    int errors = 0;
    for (const CheckProblem& p : problems) {
        // Whatever is not an error is counted as a warning below: 5 problems with 2 errors give 2
        // errors and 3 warnings.
        errors += p.isError() ? 1 : 0;
        io.Out((json ? CourseCheck::Json(p) : CourseCheck::Line(p)) + QLatin1Char('\n'));
    }
    io.Err(CourseCheck::tr("%1, %2.\n")
               .arg(CourseCheck::tr("%n errors", nullptr, errors),
                    CourseCheck::tr("%n warnings", nullptr, int(problems.size()) - errors)));
    // Warnings alone leave the exit code at success, so a script can stop on errors only.
    return errors > 0 ? kExitFailed : kExitOk;
}

} // namespace

// The flag and option names given here must match the ones RunCheck looks up. RunCheck takes the
// first positional argument without testing for it, so it relies on DIR having been required
// before it is called.
AdminCommand CheckCommand()
{
    return {QStringLiteral("check"), QStringLiteral("check DIR [--json] [--no-cache] [--unix-group NAME] [--server CONNINFO]"),
        CourseCheck::tr("check a course before class: files, pages, media, tests, rows"),
        CourseCheck::tr("Walks the whole course in DIR the way the textbook's windows read it and reports\n"
                        "every problem on one line: severity, the lesson's nn, discipline > topic > kind,\n"
                        "the path and what is wrong. Lesson files are looked up as the textbook does\n"
                        "(\"\\\" separators, letter case ignored when the exact name is missing); pages\n"
                        "are read for their charset and the files they name; audio and video are decoded\n"
                        "with GStreamer (in parallel, remembered by path, size and time in the cache\n"
                        "file %1); tests are checked against kol_wo and the\n"
                        "answer key; the rows for lessons, topics, students and the journal that the\n"
                        "windows would miss; a store or folder that only its owner may write (the\n"
                        "students' textbook must write the journal).\n"
                        "\n"
                        "Exit code 0 when there is no error (warnings allowed), 1 when there is one.\n"
                        "\n"
                        "  --json       one JSON object per line with the keys severity, code (stable),\n"
                        "               nn, path and message\n"
                        "  --no-cache   decode every medium again and leave the cache alone\n"
                        "  --unix-group NAME  the group of the students' accounts, for the commands\n"
                        "               that let it write (default: the folder's group)\n"
                        "  --server CONNINFO  read the rows from that server database; the files are\n"
                        "               still looked up in DIR\n"
                        "\n"
                        "Example: uchebnik-admin check /srv/course\n")
            .arg(QDir::toNativeSeparators(MediaProbe::DefaultCacheFile())),
        {kServerOption, kUnixGroupOption}, {QStringLiteral("--json"), QStringLiteral("--no-cache")}, {QStringLiteral("DIR")}, RunCheck};
}
