/*
 * Removes one lesson row from urok by its nn and, with --delete-file, the file or test folder it
 * names. RunLessonRemove first looks up the row and refuses when it is absent, ambiguous, or named
 * by journal rows without --force. It next decides whether the file may go, leaving either a path
 * in doomed or a reason in keptBecause. The database change stands between two file steps, a
 * rename that can be undone and a deletion that cannot, so their order must stay.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "course/CourseBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

using namespace build;

int RunLessonRemove(const AdminArgs& a, const AdminIo& io)
{
    const qint64 nn = Code(a.positional[1], QStringLiteral("NN"));
    const bool force = a.flags.contains(QStringLiteral("--force"));
    const bool deleteFile = a.flags.contains(QStringLiteral("--delete-file"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    QSqlQuery q = Run(db, QStringLiteral("SELECT n_uroka, path_f FROM urok WHERE nn = ?"), {nn});
    if (!q.next())
        throw EToolError(CourseBuild::tr("There is no lesson %1; \"uchebnik-admin course show\" lists the lessons.").arg(nn));
    // Held as a QVariant so that a null n_uroka stays distinct from 0; with null there is nothing
    // for a journal row to match, and the count is skipped.
    const QVariant nUroka = q.value(0);
    const QString pathF = q.value(1).toString();
    // A second row means that nn is not unique in this table. The DELETE below selects by nn alone
    // and would take all of those rows.
    if (q.next())
        throw EToolError(CourseBuild::tr("Several lessons have nn %1; this tool removes one lesson at a time. Nothing was changed").arg(nn));
    // Ends the SELECT, so that its open result does not linger into the transaction that deletes
    // the row.
    q.finish();
    // The journal window lists a row under the lesson whose n_uroka it names.
    const qint64 rows = nUroka.isNull()
                            ? 0
                            : One(db, QStringLiteral("SELECT count(*) FROM jurnal WHERE nn_uroka = ?"), {nUroka}).toLongLong();
    if (rows > 0 && !force)
        throw EToolError(CourseBuild::tr("%n journal rows name lesson %1; it is kept. \"--force\" removes it anyway, and "
                                         "those rows no longer show in the journal window",
                                         nullptr, int(rows))
                             .arg(nn));

    // The file goes only when it lies in the content root and no other lesson names it.
    QString doomed;
    // Read only when --delete-file was given and the file stays; doomed is empty in that case.
    QString keptBecause;
    if (deleteFile && !pathF.isEmpty()) {
        const QString local = LocalOf(s.dir, pathF);
        const QString inside = InsideRoot(s.dir, local);
        if (!QFileInfo::exists(local))
            keptBecause = CourseBuild::tr("it does not exist");
        else if (inside.isEmpty())
            keptBecause = CourseBuild::tr("it lies outside the content root");
        else {
            // Paths are compared in code after LocalOf and not in SQL, so the test is on the local
            // files and not on the stored text.
            QSqlQuery others = Run(db, QStringLiteral("SELECT nn, path_f FROM urok WHERE nn <> ? AND path_f IS NOT NULL"), {nn});
            QStringList sharing;
            while (others.next()) {
                const QString other = others.value(1).toString();
                if (other.isEmpty())
                    continue;
                const QString o = LocalOf(s.dir, other);
                // The second test finds lessons inside a doomed folder. The added slash keeps
                // siblings out: for /c/3/t1, the path /c/3/t1/q.htm matches and /c/3/t10 does not.
                if (o == local || o.startsWith(local + QLatin1Char('/')))
                    sharing << others.value(0).toString();
            }
            if (!sharing.isEmpty())
                keptBecause = CourseBuild::tr("other lessons name it too (%1)").arg(sharing.join(QStringLiteral(", ")));
            else
                doomed = local;
        }
    }

    // The file is moved aside before the row goes and deleted after the commit, so a
    // failure leaves both as they were.
    QString aside;
    if (!doomed.isEmpty()) {
        // Serves to get an unused name, and shows that the folder can be written to. The name is
        // in the same folder as the file, so the later move is a plain rename within one
        // directory.
        QTemporaryFile reserve(QFileInfo(doomed).absolutePath() + QStringLiteral("/.uchebnik-removing-XXXXXX"));
        if (!reserve.open())
            throw EToolError(CourseBuild::tr("Cannot write in \"%1\": %2. Nothing was changed")
                                 .arg(Shown(QFileInfo(doomed).absolutePath()), reserve.errorString()));
        aside = reserve.fileName();
        reserve.close();
        // The placeholder has to go first, since QFile::rename refuses a destination that exists.
        reserve.remove();
        // The removal is given up only when both calls fail; the row has not been touched at this
        // point.
        if (!QFile::rename(doomed, aside) && !QDir().rename(doomed, aside))
            throw EToolError(CourseBuild::tr("Cannot remove \"%1\"; check your rights there. Nothing was changed").arg(Shown(doomed)));
    }
    try {
        InTransaction(db, [&] { Run(db, QStringLiteral("DELETE FROM urok WHERE nn = ?"), {nn}); });
    } catch (const EDatabaseError& e) {
        // An empty aside means that no file was moved. Otherwise the move back has to happen
        // before the error leaves this block, as nothing later would do it.
        if (!aside.isEmpty())
            QDir().rename(aside, doomed);
        RaiseUnchanged(e);
    } catch (...) {
        if (!aside.isEmpty())
            QDir().rename(aside, doomed);
        throw;
    }
    // The number is filled in first and the path last, so a percent sign in the path is not taken
    // for a placeholder.
    io.Out(CourseBuild::tr("Removed lesson %1 (%2).\n").arg(nn).arg(pathF.isEmpty() ? CourseBuild::tr("no file") : pathF));
    if (rows > 0)
        io.Out(CourseBuild::tr("%n journal rows name it and no longer show in the journal window.\n", nullptr, int(rows)));
    if (!aside.isEmpty()) {
        // The row is already gone for good here, so a failed deletion gives a warning with the
        // temporary name and the command still ends with kExitOk. A test folder has to be removed
        // with its contents.
        const bool gone = QFileInfo(aside).isDir() ? QDir(aside).removeRecursively() : QFile::remove(aside);
        if (gone)
            io.Out(CourseBuild::tr("Deleted %1.\n").arg(Shown(doomed)));
        else
            io.Warn(CourseBuild::tr("the lesson is removed, but \"%1\" (once %2) could not be deleted; delete it by hand.")
                        .arg(Shown(aside), Shown(doomed)));
    } else if (deleteFile && !pathF.isEmpty()) {
        // Reached when --delete-file was given but doomed stayed empty, so one of the three
        // reasons above has been set.
        io.Out(CourseBuild::tr("The file %1 stays: %2.\n").arg(pathF, keptBecause));
    }
    return kExitOk;
}

} // namespace

AdminCommand LessonRemoveCommand()
{
    return {QStringLiteral("lesson remove"), QStringLiteral("lesson remove DIR NN [--force] [--delete-file] [--server CONNINFO]"),
        CourseBuild::tr("remove a lesson"),
        CourseBuild::tr("Removes the lesson NN. A lesson that journal rows name is kept unless --force is\n"
                        "given; then the tool says how many journal rows no longer show. The lesson's\n"
                        "file (or test folder) stays unless --delete-file is given and no other lesson\n"
                        "names it.\n"
                        "\n"
                        "  --force        remove the lesson although journal rows name it\n"
                        "  --delete-file  delete its file or test folder too, when no other lesson names it\n"
                        "  --server CONNINFO  the lesson's row is in that server database; DIR still\n"
                        "                 holds its files\n"
                        "\n"
                        "Example: uchebnik-admin lesson remove /srv/course 14 --delete-file\n"),
        {kServerOption}, {QStringLiteral("--force"), QStringLiteral("--delete-file")}, {QStringLiteral("DIR"), QStringLiteral("NN")}, RunLessonRemove};
}
