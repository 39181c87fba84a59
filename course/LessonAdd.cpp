/*
 * Adds one lesson row to urok and, when its file lies outside the content root, copies the file
 * and those it names into the discipline's folder. RunLessonAdd first gets through what can be
 * refused without a change: the options, the kind, the file, the topic and the content check. It
 * then fills a Placement with the path to store and the copies to make. CopyAndInsert takes that
 * Placement and a callback, which picks the lesson number and inserts the row.
 */
#include "course/CourseCommands.h"

#include "command/NameRules.h"
#include "command/ToolError.h"
#include "course/CourseBuild.h"
#include "course/CourseCheck.h"
#include "course/CopySource.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace build;

int RunLessonAdd(const AdminArgs& a, const AdminIo& io)
{
    // Both options are tested before the store is opened, so a missing one is reported without
    // touching the database.
    if (!a.values.contains(QStringLiteral("--topic")))
        throw EUsageError(CourseBuild::tr("The lesson's topic is missing: give --topic KOD (a kod_tema)."));
    if (!a.values.contains(QStringLiteral("--kind")))
        throw EUsageError(CourseBuild::tr("The lesson's kind is missing: give --kind WID (\"kind list\" shows them)."));
    const qint64 tema = Code(a.values.value(QStringLiteral("--topic")), QStringLiteral("--topic"));
    const qint64 wid = Code(a.values.value(QStringLiteral("--kind")), QStringLiteral("--kind"));
    if (wid == kTest)
        throw EUsageError(CourseBuild::tr("A test is a folder of question pages: add it with \"test add\"."));
    const QString file = QFileInfo(a.positional[1]).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        throw EToolError(CourseBuild::tr("\"%1\" is not a file. Nothing was changed").arg(Shown(a.positional[1])));

    CommandStore s(a);
    QSqlDatabase db = s.Db();
    const Topic topic = RequireTopic(db, tema);
    const QString kind = RequireKind(db, wid);
    // Asked here so that a refusal costs no content check and no copy; the callback below asks
    // again, as the table may have changed by then.
    RequireOwnListText(db, topic, wid, kind, StoreArgument(a));
    // An empty result stands for a file outside the content root. This one value decides, here and
    // below, between keeping the file where it is and copying it.
    const QString inside = InsideRoot(s.dir, file);
    if (inside.isEmpty())
        CopySource::Require(file, QFileInfo(file).absolutePath(), s.dir);
    else
        NameRules::RequirePrintable(inside, CopySource::tr("file name"));
    // Runs on the file at its source, so a page or medium that fails has left no copies behind.
    RequireCheckPasses(file, int(wid), QVariant(), io);

    Placement p;
    if (!inside.isEmpty()) {
        p.pathF = CoursePath(inside);
    } else {
        const QString target = DisciplineFolder(s.dir, topic.discipline);
        QStringList outside;
        // Files beyond the page's own folder have a relative path that begins with "..", so their
        // copies would land outside the target folder; one such file refuses the whole lesson.
        const QStringList files = CourseCheck::PageFiles(file, &outside);
        if (!outside.isEmpty())
            throw EToolError(CourseBuild::tr("\"%1\" names files outside its folder (%2); copy the whole course folder "
                                             "into %3 and add the page from there. Nothing was changed")
                                 .arg(Shown(file), outside.join(QStringLiteral(", ")), Shown(s.dir)));
        const QDir from = QFileInfo(file).absoluteDir();
        for (const QString& f : files) {
            CopySource::Require(f, from.path(), s.dir);
            // The path relative to the page's folder is kept, so the page's references still
            // resolve: with the page in /home/lek, /home/lek/pics/a.gif goes to pics/a.gif under
            // the target.
            AddCopy(p, f, QDir(target).filePath(from.relativeFilePath(f)));
        }
        // Has to match where the loop above puts the page, which is directly in the discipline's
        // folder: discipline 7 and intro.htm give 7/intro.htm.
        p.pathF = CoursePath(QString::number(topic.discipline) + QLatin1Char('/') + QFileInfo(file).fileName());
    }
    qint64 nn = 0;
    const int copied = CopyAndInsert(p, db, [&] {
        // Picked inside the callback: a number read before the lock could be taken by another run
        // before this insert.
        nn = NextLesson(db);
        RequireOwnListText(db, topic, wid, kind, StoreArgument(a)); // again under the lock
        // nn is bound twice because n_uroka gets the same number; n_uroka is what jurnal rows
        // refer to.
        Run(db, QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, path_f) VALUES (?, ?, ?, ?, ?, ?)"),
            {nn, nn, topic.kod, topic.discipline, wid, p.pathF});
    });
    if (copied > 0)
        io.Out(CourseBuild::tr("Copied %n file(s) into %1.\n", nullptr, copied).arg(Shown(DisciplineFolder(s.dir, topic.discipline))));
    io.Out(CourseBuild::tr("Added %1.\n").arg(LessonLine(nn, topic, kind, p.pathF)));
    return kExitOk;
}

} // namespace

AdminCommand LessonAddCommand()
{
    return {QStringLiteral("lesson add"), QStringLiteral("lesson add DIR --topic KOD --kind WID FILE [--server CONNINFO]"),
        CourseBuild::tr("add a page, picture, reference, audio or video lesson"),
        CourseBuild::tr("Adds a lesson of kind WID to the topic KOD with the next free number (nn, and\n"
                        "n_uroka the same). FILE is checked as \"check\" does (a page's charset and the\n"
                        "files it names, a medium's decoding) and refused with the reason when it fails.\n"
                        "A FILE outside DIR is copied into DIR under a folder named by the discipline's\n"
                        "code, a page together with the pictures, style sheets, frames and pages it names\n"
                        "in its folder; a FILE inside DIR stays where it is. Tests: \"test add\".\n"
                        "\n"
                        "  --server CONNINFO  write the row to that server database; DIR still holds\n"
                        "                     the lesson files\n"
                        "\n"
                        "Example: uchebnik-admin lesson add /srv/course --topic 1 --kind 1 ~/lekcii/ustrojstvo.htm\n"),
        {QStringLiteral("--topic"), QStringLiteral("--kind"), kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("FILE")}, RunLessonAdd};
}
