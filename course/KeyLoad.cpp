/*
 * Stores the answer keys of tests in a server database, either for the whole course or for one
 * lesson, and can delete the key files afterwards. Both ways fill the same list of loaded files
 * inside one transaction; only the whole-course way can also report missing keys. Printing and
 * deleting wait until the transaction has returned, so an exception during loading leaves every
 * key file on disk.
 */
#include "course/CourseCommands.h"

#include "command/TestKeys.h"
#include "command/ToolError.h"
#include "course/CourseBuild.h"
#include "data/ServerGrading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace build;

int RunKeyLoad(const AdminArgs& a, const AdminIo& io)
{
    if (!a.values.contains(kServerOption))
        throw EUsageError(CourseBuild::tr("The keys are loaded into a classroom server: give --server CONNINFO."));
    const bool remove = a.flags.contains(QStringLiteral("--remove"));
    // value(1) gives an empty string when FOLDER is left out, where indexing would run past the
    // end of the list.
    const QString folder = a.positional.value(1);
    if (!folder.isEmpty() && !a.values.contains(QStringLiteral("--lesson")))
        throw EUsageError(CourseBuild::tr("A FOLDER is the key of one lesson: give --lesson NN before it."));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    QStringList loaded, missing;
    InTransaction(db, [&] {
        if (!a.values.contains(QStringLiteral("--lesson"))) {
            const TestKeys::Outcome keys = TestKeys::LoadAll(db, s.dir);
            loaded = keys.loaded;
            missing = keys.missing;
            // Leaves only the lambda; the reporting below still runs.
            return;
        }
        const qint64 nn = Code(a.values.value(QStringLiteral("--lesson")), QStringLiteral("--lesson"));
        QSqlQuery q = Run(db, QStringLiteral("SELECT path_f, kol_wo, wid FROM urok WHERE nn = ? ORDER BY rowid"), {nn});
        if (!q.next())
            throw EToolError(CourseBuild::tr("There is no lesson %1; \"uchebnik-admin course show\" lists the lessons.").arg(nn));
        const QString pathF = q.value(0).toString();
        if (q.value(2).toLongLong() != kTest || pathF.isEmpty())
            throw EToolError(CourseBuild::tr("Lesson %1 is not a test with a folder; only tests have answer keys.").arg(nn));
        const QString from = folder.isEmpty() ? TestKeys::LocalFolder(s.dir, pathF) : QFileInfo(folder).absoluteFilePath();
        // The key is read from the chosen folder but stored under the lesson's own path_f, so an
        // edited copy in another place still becomes the key of that lesson's test folder.
        schema::StoreKey(db, pathF, TestKeys::ReadFile(from, q.value(1).toLongLong()));
        loaded << QDir(from).filePath(QStringLiteral("otwet.txt"));
    });
    for (const QString& m : missing)
        io.Warn(m);
    io.Out(CourseBuild::tr("Loaded %n answer key(s) into the server, where students cannot read them.\n", nullptr,
                           int(loaded.size())));
    // The files handled here are the ones that were read. With --lesson 12 /tmp/k --remove,
    // /tmp/k/otwet.txt is deleted and the file under DIR stays.
    for (const QString& f : loaded) {
        if (!remove) {
            io.Out(QStringLiteral("  %1\n").arg(Shown(f)));
            continue;
        }
        if (QFile::remove(f))
            io.Out(CourseBuild::tr("  %1 deleted\n").arg(Shown(f)));
        else
            io.Warn(CourseBuild::tr("%1 could not be deleted; delete it by hand: students can read it.").arg(Shown(f)));
    }
    // A file that could not be deleted only causes a warning and does not change the exit code. In
    // the one-lesson way the missing list stays empty, because problems there are thrown.
    return missing.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace

AdminCommand KeyLoadCommand()
{
    AdminCommand c{QStringLiteral("key load"), QStringLiteral("key load DIR --server CONNINFO [--lesson NN [FOLDER]] [--remove]"),
        CourseBuild::tr("load the answer keys of a classroom server's tests"),
        CourseBuild::tr("On a classroom server the answer keys live on the server, where the students' logins\n"
                        "cannot read them, and the server grades the tests. Loads the key of every test\n"
                        "lesson from its folder's otwet.txt under DIR (a course moved from a workstation\n"
                        "store), or with --lesson NN the key of that lesson only, from FOLDER's otwet.txt\n"
                        "when FOLDER is given (a teacher's edited copy). Several lessons may share a test\n"
                        "folder and its key. Exit code 1 when a test got no key.\n"
                        "\n"
                        "  --lesson NN   only the test lesson NN\n"
                        "  --remove      delete the loaded otwet.txt files afterwards: students can read\n"
                        "                the content root\n"
                        "\n"
                        "Example: uchebnik-admin key load /srv/course --server \"host=classroom dbname=uchebnik\" --remove\n"),
        {kServerOption, QStringLiteral("--lesson")}, {QStringLiteral("--remove")}, {QStringLiteral("DIR")}, RunKeyLoad};
    c.optionalArguments = {QStringLiteral("FOLDER")};
    return c;
}
