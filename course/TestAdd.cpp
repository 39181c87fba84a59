/*
 * Adds a test lesson to a topic from a folder of numbered question pages. The handler first
 * validates the arguments, the topic and the page numbering, then plans where the folder will
 * live, and finally copies files and inserts the urok row in one step. A folder already inside the
 * course is used in place, while one outside is planned as a list of copies. On a server database
 * the answer key is stored there along with the row.
 */
#include "course/CourseCommands.h"

#include "command/NameRules.h"
#include "command/ToolError.h"
#include "course/CourseBuild.h"
#include "course/CourseCheck.h"
#include "course/CopySource.h"
#include "command/TestKeys.h"
#include "data/ServerGrading.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

using namespace build;

int RunTestAdd(const AdminArgs& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--topic")))
        throw EUsageError(CourseBuild::tr("The test's topic is missing: give --topic KOD (a kod_tema)."));
    const qint64 tema = Code(a.values.value(QStringLiteral("--topic")), QStringLiteral("--topic"));
    // The cleaned path has no trailing slash. With one, fileName() further down would be empty and
    // the copy would have no folder name of its own.
    const QString folder = QDir::cleanPath(QFileInfo(a.positional[1]).absoluteFilePath());
    if (!QFileInfo(folder).isDir())
        throw EToolError(CourseBuild::tr("\"%1\" is not a folder of question pages. Nothing was changed").arg(Shown(a.positional[1])));

    CommandStore s(a);
    const bool server = db::EngineOf(s.Db()) == db::Engine::Server;
    QSqlDatabase db = s.Db();
    const Topic topic = RequireTopic(db, tema);
    const QString kind = RequireKind(db, kTest);
    // Checked here so that a refusal comes before the folder is examined and copied, and repeated
    // inside the insert step, since the topic may change in between.
    RequireOwnListText(db, topic, kTest, kind, StoreArgument(a));
    const int pages = CourseCheck::QuestionPages(folder);
    const QList<int> gaps = CourseCheck::MissingQuestionPages(folder);
    // This test precedes the one for no pages, so a folder with gaps gets the message that names
    // the missing pages even when pages is 0. pages is what the test would ask, for example 2 when
    // 1.htm, 2.htm and 4.htm exist.
    if (!gaps.isEmpty()) {
        QStringList names;
        for (int q : gaps)
            names << QStringLiteral("%1.htm").arg(q);
        throw EToolError(CourseBuild::tr("\"%1\" has no question page %2: the questions are counted from 1.htm up to the "
                                         "first missing page, so the test would ask only %n of them. Add the missing "
                                         "pages or number the pages without a gap. Nothing was changed",
                                         nullptr, pages)
                             .arg(Shown(folder), names.join(QStringLiteral(", "))));
    }
    if (pages == 0)
        throw EToolError(CourseBuild::tr("\"%1\" holds no question page 1.htm. Nothing was changed").arg(Shown(folder)));
    // Describes the outcome for CopyAndInsert: pathF is the path stored in the row, and copies
    // pairs each source file with its destination. copies stays empty when the folder is already
    // in the course.
    Placement p;
    const QString inside = InsideRoot(s.dir, folder);
    if (!inside.isEmpty()) {
        NameRules::RequirePrintable(inside, CopySource::tr("file name"));
        p.pathF = CoursePath(inside);
    } else {
        // The copy keeps the folder's own name under the discipline's folder. An existing target
        // is refused, so files of two tests are not mixed.
        const QString target = QDir(DisciplineFolder(s.dir, topic.discipline)).filePath(QFileInfo(folder).fileName());
        if (QFileInfo::exists(target))
            throw EToolError(CourseBuild::tr("\"%1\" exists already; rename the test folder. Nothing was changed").arg(Shown(target)));
        // Every entry, pipes and devices too: they are refused rather than left out.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // On a classroom server the key is loaded there, where students cannot read it.
            if (server && QDir(folder).relativeFilePath(f) == QLatin1String("otwet.txt"))
                continue;
            CopySource::Require(f, folder, s.dir);
            p.copies.append({f, QDir(target).filePath(QDir(folder).relativeFilePath(f))});
        }
        // QDirIterator promises no order; sorting makes the copying order the same on each run.
        std::sort(p.copies.begin(), p.copies.end());
        // For discipline 3 and a folder named ustrojstvo, the text given to CoursePath is
        // 3/ustrojstvo.
        p.pathF = CoursePath(QString::number(topic.discipline) + QLatin1Char('/') + QFileInfo(folder).fileName());
    }
    RequireCheckPasses(folder, kTest, pages, io);
    // Read from the source folder before copying starts, because the copy made for a server leaves
    // otwet.txt out. Without a server the list stays empty and is not used.
    const QStringList key = server ? TestKeys::ReadFile(folder, pages) : QStringList();
    qint64 nn = 0;
    // The lesson number is picked, the key stored and the row inserted inside the callback, so
    // they go together with the copying. nn is set here and read by the message below.
    const int copied = CopyAndInsert(p, db, [&] {
        nn = NextLesson(db);
        if (server)
            schema::StoreKey(db, p.pathF, key);
        RequireOwnListText(db, topic, kTest, kind, StoreArgument(a)); // again under the lock
        // The new number serves as both nn and n_uroka, and the page count becomes kol_wo.
        Run(db, QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, path_f, kol_wo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {nn, nn, topic.kod, topic.discipline, kTest, p.pathF, pages});
    });
    if (copied > 0)
        io.Out(CourseBuild::tr("Copied %n file(s) into %1.\n", nullptr, copied).arg(Shown(DisciplineFolder(s.dir, topic.discipline))));
    io.Out(CourseBuild::tr("Added %1 with %n questions.\n", nullptr, pages).arg(LessonLine(nn, topic, kind, p.pathF)));
    // Three outcomes: a copied folder has its key on the server alone, a folder used in place
    // still holds otwet.txt and earns a warning, and without a server nothing is said about the
    // key.
    if (server && inside.isEmpty())
        io.Out(CourseBuild::tr("The answer key went to the server, not into the course folder: students cannot read it "
                               "there.\n"));
    else if (server)
        io.Warn(CourseBuild::tr("the answer key is loaded into the server, but %1 is still in the course folder, where "
                                "students can read it; \"uchebnik-admin key load\" with --remove deletes it")
                    .arg(Shown(QDir(folder).filePath(QStringLiteral("otwet.txt")))));
    return kExitOk;
}

} // namespace

AdminCommand TestAddCommand()
{
    return {QStringLiteral("test add"), QStringLiteral("test add DIR --topic KOD FOLDER [--server CONNINFO]"), CourseBuild::tr("add a test from a folder of question pages"),
        CourseBuild::tr("Adds a test lesson (kind 8) to the topic KOD. FOLDER holds the question pages 1.htm,\n"
                        "2.htm, ... and the answer key otwet.txt (line N: the capital letters A-E of\n"
                        "question N's right answers). It is checked as \"check\" does and refused with the\n"
                        "reason when it fails; kol_wo is set to the number of pages. A FOLDER outside DIR\n"
                        "is copied into DIR under a folder named by the discipline's code.\n"
                        "\n"
                        "  --server CONNINFO  write the row to that server database; DIR still holds\n"
                        "                     the test folders\n"
                        "\n"
                        "Example: uchebnik-admin test add /srv/course --topic 1 ~/testy/ustrojstvo\n"),
        {QStringLiteral("--topic"), kServerOption}, {}, {QStringLiteral("DIR"), QStringLiteral("FOLDER")}, RunTestAdd};
}
