// The course check and the commands that build a course: a table of broken courses with
// the exact line the check prints, the media probe cache, building and removing lessons,
// and the all-or-nothing rule of every building command.
#include "tests/support/AdminRun.h"
#include "tests/tools/CheckLines.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/FifoRelease.h"
#include "tests/support/MemoryWatch.h"
#include "tests/support/ProgramLanguage.h"
#include "tests/support/Unprivileged.h"
#include "tests/viewers/MediaFiles.h"
#include "admin/AdminTool.h"
#include "course/MediaProbe.h"
#include "command/StoreFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>
#include <unistd.h>

using namespace checklines;

namespace {

// Russian text long enough for the detector to tell the code pages apart.
const QString RussianText = QStringLiteral(
    "Оптика - раздел физики, изучающий природу света, световые явления и взаимодействие света с веществом. "
    "Оптическое излучение представляет собой электромагнитные волны, и поэтому оптика является частью общего "
    "учения об электромагнитном поле.");

// Pipes the text as UTF-8 through the iconv program and returns what it prints in the given
// charset, so iconv must be on the PATH. The text has to fit the target code page. RussianText
// does, because it holds only Russian letters, plain hyphens and ASCII, which KOI8-R, CP866 and
// CP1251 all have.
QByteArray Encoded(const QString& text, const char* charset)
{
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QLatin1String(charset)});
    p.write(text.toUtf8());
    // iconv reads its input until end of file. Without closing the channel it would go on waiting,
    // and waitForFinished would run into its timeout instead of seeing the program end.
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// A course with one student, discipline, topic and the five kinds, and nothing wrong.
void BaseCourse(CourseFixture& f)
{
    // The codes set here are what the table of broken courses builds on: speciality 1, group 10,
    // student 17, discipline 5, topic 7. A case that adds a record of its own takes a free code
    // such as student 18, topic 8 or discipline 6. A change here has to be carried into the cases
    // and into the lines they expect.
    f.addSpec(1, QStringLiteral("Программисты"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("secret"));
    f.addDiscipline(5, QStringLiteral("Физика"));
    // Without this link discipline 5 would itself be reported as offered to no speciality, and the
    // cases that expect one line would get two.
    f.addSpecDisc(1, 5);
    f.addTopic(7, QStringLiteral("Оптика"), 5);
    // Codes 2 and 4 are left free on purpose of the cases: "lesson of a missing kind" uses kind 4
    // and relies on its absence here.
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(3, QStringLiteral("Справочный материал"));
    f.addKind(5, QStringLiteral("Видеоурок"));
    f.addKind(6, QStringLiteral("Аудиоурок"));
    f.addKind(8, QStringLiteral("Тест"));
}

// Adds lesson 1 to topic 7 on a page that exists, so the caller's own change is the only thing to
// report. The page is written as lekcii/ok.htm whatever path is passed; the path only sets what
// the store says.
void Page1(CourseFixture& f, const QVariant& path = QStringLiteral("lekcii\\ok.htm"), int wid = 1)
{
    f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
    // The arguments of addLesson run nn, n_uroka, topic, discipline, kind, path and, for a test,
    // kol_wo. The first two are equal in a sound lesson; the case "n_uroka differs from nn" passes
    // 1 and 2 to part them.
    f.addLesson(1, 1, 7, 5, wid, path);
}

// A test folder of `pages` question pages and the key.
void TestFolder(CourseFixture& f, const QString& folder, int pages, const QByteArray& key, const QVariant& kolWo)
{
    // Question pages are numbered from 1, so pages = 3 writes 1.htm, 2.htm and 3.htm. The number
    // of pages and kolWo are separate arguments, which lets a case make them disagree, such as 5
    // pages with kol_wo 3.
    for (int q = 1; q <= pages; ++q)
        f.writeFile(folder + QStringLiteral("/%1.htm").arg(q), Page(QStringLiteral("Вопрос %1").arg(q)));
    // Null and empty differ here. QByteArray() is null and writes no otwet.txt, for the case of a
    // missing key, while QByteArray("") is empty but not null and writes a file of zero bytes, for
    // the case of an empty key.
    if (!key.isNull())
        f.writeFile(folder + QStringLiteral("/otwet.txt"), key);
    // The store keeps paths with backslashes, so testy/t1 becomes testy\t1. The copy of folder is
    // needed because replace changes the string it is called on, and folder is const.
    f.addLesson(1, 1, 7, 5, 8, QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\')), kolWo);
}

// Name of the group this process runs with, for the expected lines and for --unix-group. The group
// id must have an entry in the system's group database, since the result is used without a look at
// null.
QString MyGroup()
{
    return QString::fromLocal8Bit(getgrgid(getegid())->gr_name);
}

// Name of the effective user, who owns the files the fixture makes; the expected line about the
// store's owner prints it. The user id needs an entry in the password database.
QString MyName()
{
    return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
}

// Builds the media files on the first call and shares them for the rest of the run. Tests copy
// from here into their own folder, so a test that removes or replaces a file does not disturb the
// next one. Whoever calls it first has to look at ok(), as initTestCase does.
MediaFiles& Media()
{
    static MediaFiles m;
    return m;
}

// One folder for the whole run that lies beside the course folder, not in it. The case using it
// stores the path ..\name\a.htm, which only leads here while the fixture's root and this folder
// have the same parent.
QTemporaryDir& Outside()
{
    static QTemporaryDir d;
    return d;
}

// FIFOs of the course being checked, each letting a blocked reader go after the check's
// bound has passed; cleared after each check.
std::vector<std::unique_ptr<FifoRelease>>& Fifos()
{
    // Kept outside the fixture so that brokenCourse can still ask each FIFO, after the check has
    // ended, whether a reader had to be let go.
    static std::vector<std::unique_ptr<FifoRelease>> fifos;
    return fifos;
}

// A page and an answer key that are no regular files, or far too large: made by `make`
// from the fixture's folder (FIFOs, links to a device, sparse files).
void HostilePageAndKey(CourseFixture& f, const std::function<void(const QString&)>& make)
{
    // The question page is sound and kol_wo is 1, so lesson 2 has nothing wrong but its key.
    // Lesson 1 has nothing wrong but its page. Each hostile file therefore yields exactly one
    // line.
    f.writeFile(QStringLiteral("test1/1.htm"), Page(QStringLiteral("Вопрос 1")));
    f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\bad.htm"));
    f.addLesson(2, 2, 7, 5, 8, QStringLiteral("test1"), 1);
    // The make function creates bad.htm directly and needs its folder to be there. The folder
    // test1 exists already, because writeFile put the question page into it.
    QVERIFY(QDir().mkpath(f.root() + QStringLiteral("/lekcii")));
    make(f.root() + QStringLiteral("/lekcii/bad.htm"));
    make(f.root() + QStringLiteral("/test1/otwet.txt"));
}

void MakeFifo(const QString& path)
{
    // The margin turns a hang into a plain failure. A check that opens the FIFO blocks until it is
    // released at 11000 ms, then ends, and brokenCourse sees both an elapsed time over 10000 ms
    // and released() set.
    Fifos().push_back(std::make_unique<FifoRelease>(path, 11000)); // past the 10 s bound
    QVERIFY(Fifos().back()->made());
}

void LinkDevZero(const QString& path)
{
    // Reading /dev/zero never reaches an end, so a check that followed the link and read the whole
    // file would grow until it passed the memory limit in brokenCourse.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
}

void Sparse300MB(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Setting the size without writing leaves a hole, so the file costs next to no disk space. Its
    // 300,000,000 bytes are above both limits the check names, 16 MiB (16,777,216) and 1 MiB, and
    // also above the 268,435,456 bytes that brokenCourse allows, so reading it whole would be
    // noticed.
    QVERIFY(file.resize(qint64(300) * 1000 * 1000));
}

// The two lines that go with HostilePageAndKey, in the order of the lesson numbers. Only the
// reason at the end differs between a FIFO, a device and a file that is too large.
QStringList HostileLines(const QString& page, const QString& key)
{
    return {LessonLine("error", 1, Where(QStringLiteral("Лекция")), QStringLiteral("lekcii\\bad.htm"), page),
            LessonLine("error", 2, Where(QStringLiteral("Тест")), QStringLiteral("test1"), key)};
}

// One row of the table. The make function runs on a course already filled by BaseCourse and adds
// the fault; lines gives the exact output expected for it, in order. The lines are a function
// because some can be known only while running, such as the path of Outside() or the name of the
// user's group.
struct BrokenCourse {
    const char* name;
    std::function<void(CourseFixture&)> make;
    std::function<QStringList()> lines;
};

// The table is built on the first call and kept, and brokenCourse_data hands out indexes into it.
// Expected lines write {DIR} where the check prints the course folder, since that folder has
// another name in each row. An empty list means a course that must pass without a word.
const QList<BrokenCourse>& BrokenCourses()
{
    // These two strings are locals of the first call, while the table and its lambdas live on. The
    // lambdas therefore capture them by value with [=]; a capture by reference would dangle as
    // soon as this function returned.
    const QString lekcija = Where(QStringLiteral("Лекция"));
    const QString test = Where(QStringLiteral("Тест"));
    static const QList<BrokenCourse> cases = {
        {"page and answer key are FIFOs", [](CourseFixture& f) { HostilePageAndKey(f, MakeFifo); },
         [] {
             return HostileLines(QStringLiteral("the page cannot be read: it is a FIFO, not a regular file"),
                                 QStringLiteral("the answer key \"otwet.txt\" cannot be read: it is a FIFO, not a regular file"));
         }},
        {"page and answer key link to /dev/zero", [](CourseFixture& f) { HostilePageAndKey(f, LinkDevZero); },
         [] {
             // The file itself is a symbolic link, but the expected text speaks of a device: the
             // check has to judge the target of the link, not the link.
             return HostileLines(QStringLiteral("the page cannot be read: it is a device, not a regular file"),
                                 QStringLiteral("the answer key \"otwet.txt\" cannot be read: it is a device, not a regular file"));
         }},
        {"page and answer key of 300 MB", [](CourseFixture& f) { HostilePageAndKey(f, Sparse300MB); },
         [] {
             // Page and key have limits of their own. A key is refused above 1 MiB and a page
             // above 16 MiB, and in both cases the line says that the check did not read the file.
             return HostileLines(QStringLiteral("the page is larger than 16 MiB: the check does not read it, and a page "
                                                "that large hardly opens in the textbook"),
                                 QStringLiteral("the answer key \"otwet.txt\" is larger than 1 MiB: the test window "
                                                "reads no more than that, and the check does not read it"));
         }},
        {"lesson file missing", [](CourseFixture& f) { f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\net.htm")); },
         [=] { return QStringList{LessonLine("error", 1, lekcija, QStringLiteral("lekcii\\net.htm"), QStringLiteral("no such file under the content root"))}; }},
        {"lesson file found by letter case only",
         [](CourseFixture& f) {
             // The file is made as Lekcii/Svet.htm and the lesson asks for lekcii\svet.htm, so
             // both the folder and the name differ in case. The case needs a file system that
             // tells letter case apart; elsewhere the file would simply be found.
             f.writeFile(QStringLiteral("Lekcii/Svet.htm"), Page(QStringLiteral("svet")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\svet.htm"));
         },
         [=] {
             return QStringList{LessonLine("warning", 1, lekcija, QStringLiteral("lekcii\\svet.htm"),
                                           QStringLiteral("found only as \"Lekcii\\Svet.htm\" when letter case is ignored: the "
                                                          "course breaks when it is copied to a case-sensitive share"))};
         }},
        {"lesson file outside the content root",
         [](CourseFixture& f) {
             // Written with QFile and not with the fixture's writeFile, because this page must lie
             // outside the course folder.
             QFile out(Outside().filePath(QStringLiteral("a.htm")));
             QVERIFY(out.open(QIODevice::WriteOnly));
             out.write(Page(QStringLiteral("outside")));
             out.close();
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("..\\%1\\a.htm").arg(QFileInfo(Outside().path()).fileName()));
         },
         [=] {
             // The page exists, so the finding is a warning and not an error. The expected target
             // is the absolute path with backslashes; it is not under the course folder, so
             // brokenCourse leaves it as it is when it puts {DIR} in.
             return QStringList{LessonLine("warning", 1, lekcija, QStringLiteral("..\\%1\\a.htm").arg(QFileInfo(Outside().path()).fileName()),
                                           QStringLiteral("the path leads out of the content root to \"%1\": the course breaks "
                                                          "when its folder is copied or shared")
                                               .arg(Outside().filePath(QStringLiteral("a.htm")).replace(QLatin1Char('/'), QLatin1Char('\\'))))};
         }},
        {"lesson names a folder",
         [](CourseFixture& f) {
             // The page is written only so that the folder lekcii exists. Without it the lesson
             // would be reported as naming no file at all.
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii"));
         },
         [=] { return QStringList{LessonLine("error", 1, lekcija, QStringLiteral("lekcii"), QStringLiteral("it names a folder, not a file"))}; }},
        {"lesson without a file", [](CourseFixture& f) { f.addLesson(1, 1, 7, 5, 1, QVariant()); },
         [=] { return QStringList{LessonLine("warning", 1, lekcija, QString(), QStringLiteral("the lesson names no file: picking it opens nothing"))}; }},
        {"KOI8-R page without a charset",
         [](CourseFixture& f) {
             // Page returns UTF-8 bytes, so they are turned back into a QString before iconv
             // encodes the whole page, markup included. The markup is ASCII and comes through
             // unchanged; only the Russian text tells the detector which code page this is.
             f.writeFile(QStringLiteral("lekcii/koi.htm"), Encoded(QString::fromUtf8(Page(RussianText)), "KOI8-R"));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\koi.htm"));
         },
         [=] {
             return QStringList{LessonLine("error", 1, lekcija, QStringLiteral("lekcii\\koi.htm"),
                                           QStringLiteral("the page declares no charset and its text is KOI8-R, not UTF-8 or "
                                                          "windows-1251: the textbook shows it as garbage; convert it or "
                                                          "declare <meta charset=\"KOI8-R\">"))};
         }},
        {"CP866 page without a charset",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/dos.htm"), Encoded(QString::fromUtf8(Page(RussianText)), "CP866"));
             f.addLesson(1, 1, 7, 5, 3, QStringLiteral("lekcii\\dos.htm"));
         },
         [=] {
             // iconv is asked for CP866 and the check answers IBM866. Both are names of the same
             // code page, and the expected text has to use the name the check prints. The lesson
             // is of kind 3, so pages of the reference kind are covered as well.
             return QStringList{LessonLine("error", 1, Where(QStringLiteral("Справочный материал")), QStringLiteral("lekcii\\dos.htm"),
                                           QStringLiteral("the page declares no charset and its text is IBM866, not UTF-8 or "
                                                          "windows-1251: the textbook shows it as garbage; convert it or "
                                                          "declare <meta charset=\"IBM866\">"))};
         }},
        {"pages the textbook reads right",
         [](CourseFixture& f) {
             // windows-1251 without a declaration, KOI8-R declared, UTF-8; links that name no local file.
             f.writeFile(QStringLiteral("lekcii/win.htm"),
                         Encoded(QString::fromUtf8(Page(RussianText + QStringLiteral("<a href=\"http://example.org/x.htm\">w</a>"
                                                                                     "<a href=\"mailto:a@b\">m</a><a href=\"#top\">t</a>"
                                                                                     "<a href=\"javascript:void(0)\">j</a>"))),
                                 "CP1251"));
             // The same encoding as in the case "KOI8-R page without a charset", but with a
             // charset in the meta element. The declaration alone turns an error into a page with
             // nothing to report.
             f.writeFile(QStringLiteral("lekcii/koi.htm"),
                         Encoded(QString::fromUtf8(Page(RussianText, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">")), "KOI8-R"));
             f.writeFile(QStringLiteral("lekcii/utf.htm"), Page(RussianText));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\win.htm"));
             f.addTopic(8, QStringLiteral("Линзы"), 5); // a topic lists one lesson of a kind
             f.addLesson(2, 2, 8, 5, 1, QStringLiteral("lekcii\\koi.htm"));
             f.addLesson(3, 3, 7, 5, 3, QStringLiteral("lekcii\\utf.htm"));
         },
         [] { return QStringList(); }},
        {"references that name no file",
         [](CourseFixture& f) {
             // Four references, one of them sound: ok.htm exists and must give no line. The others
             // name nothing. The link dalee.htm#p2 is reported as dalee.htm, since the part after
             // the hash is a place in the page and not part of the file name.
             f.writeFile(QStringLiteral("lekcii/svet.htm"),
                         Page(QStringLiteral("<img src=\"ris/net.jpg\"><a href=\"dalee.htm#p2\">дальше</a><a href=\"ok.htm\">ok</a>"),
                              "<link rel=\"stylesheet\" href=\"stil\\net.css\">"));
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\svet.htm"));
         },
         [=] {
             const QString p = QStringLiteral("lekcii\\svet.htm");
             // The lines come with the errors first: the style sheet from the head, then the
             // picture, then the link. The link is only a warning, because the page itself still
             // shows properly and the reader meets the gap only on following it.
             return QStringList{LessonLine("error", 1, lekcija, p, QStringLiteral("the style sheet \"stil\\net.css\" names no file")),
                                LessonLine("error", 1, lekcija, p, QStringLiteral("the picture \"ris/net.jpg\" names no file")),
                                LessonLine("warning", 1, lekcija, p,
                                           QStringLiteral("the link \"dalee.htm\" names no file; following it shows the "
                                                          "program's page for a missing file"))};
         }},
        {"frame that names no file",
         [](CourseFixture& f) {
             // The page has no body text, only frames. menu.htm is written next to it and
             // tekst.htm is not, so exactly one of the two frames is reported.
             f.writeFile(QStringLiteral("lekcii/ramki.htm"),
                         "<html><frameset cols=\"30%,*\"><frame src=\"menu.htm\"><frame src=\"tekst.htm\"></frameset></html>");
             f.writeFile(QStringLiteral("lekcii/menu.htm"), Page(QStringLiteral("menu")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\ramki.htm"));
         },
         [=] { return QStringList{LessonLine("error", 1, lekcija, QStringLiteral("lekcii\\ramki.htm"), QStringLiteral("the frame \"tekst.htm\" names no file"))}; }},
        {"picture found by letter case only",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/foto.htm"), Page(QStringLiteral("<img src=\"Ris/Foto.JPG\">")));
             // The content is the word "jpeg" and no real picture. That is enough, because the
             // only finding expected is about the name; the check is not expected to complain of
             // what the picture holds.
             f.writeFile(QStringLiteral("lekcii/ris/foto.jpg"), "jpeg");
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\foto.htm"));
         },
         [=] {
             // The name is quoted as the page writes it, Ris/Foto.JPG, and the match as
             // ris\foto.jpg, relative to the folder of the page and not to the content root.
             return QStringList{LessonLine("warning", 1, lekcija, QStringLiteral("lekcii\\foto.htm"),
                                           QStringLiteral("the picture \"Ris/Foto.JPG\" matches \"ris\\foto.jpg\" only when letter "
                                                          "case is ignored; the file may not be found on a case-sensitive file system"))};
         }},
        {"medium the player cannot play",
         [](CourseFixture& f) {
             // The check resolves paths from the course folder, so the medium is copied into the
             // root, where the lesson's path is just the file name.
             QVERIFY(QFile::copy(Media().path(QStringLiteral("notmedia.avi")), f.root() + QStringLiteral("/notmedia.avi")));
             f.addLesson(1, 1, 7, 5, 6, QStringLiteral("notmedia.avi"));
         },
         [] {
             // The words after the colon are the reason given by the player and are compared
             // letter for letter.
             return QStringList{LessonLine("error", 1, Where(QStringLiteral("Аудиоурок")), QStringLiteral("notmedia.avi"),
                                           QStringLiteral("the player cannot play it: Could not determine type of stream."))};
         }},
        {"video lesson without a picture",
         [](CourseFixture& f) {
             // A sound file under kind 5, the video lesson. The player can play it, so this is a
             // warning; as an audio lesson of kind 6 a sound file is right, which the next case
             // shows with tone.mp3.
             QVERIFY(QFile::copy(Media().path(QStringLiteral("tone.wav")), f.root() + QStringLiteral("/tone.wav")));
             f.addLesson(1, 1, 7, 5, 5, QStringLiteral("tone.wav"));
         },
         [] {
             return QStringList{LessonLine("warning", 1, Where(QStringLiteral("Видеоурок")), QStringLiteral("tone.wav"),
                                           QStringLiteral("a video lesson without a picture: the file holds sound only, and the "
                                                          "video window stays empty"))};
         }},
        {"media the player plays",
         [](CourseFixture& f) {
             QVERIFY(QFile::copy(Media().path(QStringLiteral("clip.avi")), f.root() + QStringLiteral("/clip.avi")));
             QVERIFY(QFile::copy(Media().path(QStringLiteral("tone.mp3")), f.root() + QStringLiteral("/tone.mp3")));
             f.addLesson(1, 1, 7, 5, 5, QStringLiteral("clip.avi"));
             f.addLesson(2, 2, 7, 5, 6, QStringLiteral("tone.mp3"));
         },
         [] { return QStringList(); }},
        {"test without a folder", [](CourseFixture& f) { f.addLesson(1, 1, 7, 5, 8, QVariant(), 3); },
         [=] { return QStringList{LessonLine("error", 1, test, QString(), QStringLiteral("the test names no folder (Path_f is empty)"))}; }},
        {"test folder missing", [](CourseFixture& f) { f.addLesson(1, 1, 7, 5, 8, QStringLiteral("testy\\net"), 3); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\net"), QStringLiteral("the test folder does not exist"))}; }},
        {"question page missing",
         [](CourseFixture& f) {
             TestFolder(f, QStringLiteral("testy/t1"), 3, "A\nB\nC\n", 3);
             // TestFolder writes pages without gaps, so the gap is made afterwards. Pages 1 and 3
             // are left with kol_wo 3, and the line must name page 2, not merely say that a page
             // is missing.
             QVERIFY(QFile::remove(f.root() + QStringLiteral("/testy/t1/2.htm")));
         },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("question pages missing: 2 (kol_wo is 3)"))}; }},
        {"kol_wo empty", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, "A\nB\nC\n", QVariant()); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("kol_wo is empty: the test window cannot start the test"))}; }},
        {"kol_wo below one", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, "A\nB\nC\n", 0); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("kol_wo is 0: a test needs at least one question page"))}; }},
        {"answer key missing", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, QByteArray(), 3); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("the answer key \"otwet.txt\" is missing"))}; }},
        {"answer key unreadable",
         [](CourseFixture& f) {
             TestFolder(f, QStringLiteral("testy/t1"), 3, QByteArray(), 3);
             // A folder under the name of the key cannot be read as a file by anyone. Taking away
             // read permission would not do, since root is not stopped by mode bits and the case
             // would fail there.
             QVERIFY(QDir().mkpath(f.root() + QStringLiteral("/testy/t1/otwet.txt")));
         },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("the answer key \"otwet.txt\" cannot be read: it is a folder, not a regular file"))}; }},
        {"key one line short", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, "A\r\nB\r\n", 3); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("the key ends after line 2: lines 3 are missing"))}; }},
        {"key lines short", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 5, "A\r\nB\r\n", 5); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("the key ends after line 2: lines 3-5 are missing"))}; }},
        {"key empty", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, QByteArray(""), 3); },
         [=] { return QStringList{LessonLine("error", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("the answer key is empty: no question has a right answer"))}; }},
        // One reason per line, the likeliest first: a Cyrillic look-alike typed on a Russian layout.
        {"key lines without a right answer",
         [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 6, "A\n \t\nbc\n\xd0\x92\nx\xd1\x81""d\n?!\n", 6); },
         [=] {
             const QString t = QStringLiteral("testy\\t1");
             return QStringList{LessonLine("error", 1, test, t, QStringLiteral("line 2 is empty")),
                                LessonLine("error", 1, test, t, QStringLiteral("line 3: lowercase \"b\" where a capital B is needed")),
                                LessonLine("error", 1, test, t, QStringLiteral("line 4: Cyrillic letter \"\u0412\" instead of Latin B")),
                                LessonLine("error", 1, test, t, QStringLiteral("line 5: Cyrillic letter \"\u0441\" instead of Latin C")),
                                LessonLine("error", 1, test, t, QStringLiteral("line 6 holds no capital letter A-E: \"?!\""))};
         }},
        {"pages beyond kol_wo", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 5, "A\nB\nC\n", 3); },
         [=] { return QStringList{LessonLine("warning", 1, test, QStringLiteral("testy\\t1"), QStringLiteral("question pages beyond kol_wo 3 are never asked: 4-5"))}; }},
        {"key lines beyond kol_wo", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, "A\nB\nC\nD\nE\n\n", 3); },
         [=] {
             // The key holds A to E and then a blank line, against kol_wo 3. D and E make the 2
             // lines counted; the blank line at the end is not counted as an answer.
             return QStringList{LessonLine("warning", 1, test, QStringLiteral("testy\\t1"),
                                           QStringLiteral("the answer key has 2 lines beyond kol_wo 3, which no question reads"))};
         }},
        {"key line that may wrap", [](CourseFixture& f) { TestFolder(f, QStringLiteral("testy/t1"), 3, "A\nB, а также C и D\nC\n", 3); },
         [=] {
             return QStringList{LessonLine("warning", 1, test, QStringLiteral("testy\\t1"),
                                           QStringLiteral("key lines longer than 14 characters may wrap in the test window's key "
                                                          "memo and shift the answers after them: lines 2"))};
         }},
        {"lesson of a missing topic",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 99, 5, 1, QStringLiteral("lekcii\\ok.htm"));
         },
         [] {
             // Where an expected name has no record to come from, the place is shown as the code
             // with a question mark, here "topic 99?" in the position of the topic.
             return QStringList{LessonLine("error", 1, Where(QStringLiteral("Лекция"), QStringLiteral("topic 99?")), QStringLiteral("lekcii\\ok.htm"),
                                           QStringLiteral("its topic 99 is not in table tema: no lesson list shows it"))};
         }},
        {"lesson of a missing discipline",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 7, 98, 1, QStringLiteral("lekcii\\ok.htm"));
         },
         [] {
             // The topic exists and is shown by name while the discipline is shown as its code.
             // The lesson carries a discipline code of its own, separate from the one its topic
             // has, and it is the lesson's own code that is wrong here.
             return QStringList{LessonLine("error", 1, Where(QStringLiteral("Лекция"), QStringLiteral("Оптика"), QStringLiteral("discipline 98?")),
                                           QStringLiteral("lekcii\\ok.htm"),
                                           QStringLiteral("its discipline 98 is not in table disciplina: the journal never shows its rows"))};
         }},
        {"lesson of a missing kind", [](CourseFixture& f) { Page1(f, QStringLiteral("lekcii\\ok.htm"), 4); },
         [] {
             return QStringList{LessonLine("error", 1, Where(QStringLiteral("kind 4?")), QStringLiteral("lekcii\\ok.htm"),
                                           QStringLiteral("its kind 4 is not in table wid: no lesson list shows it"))};
         }},
        {"n_uroka differs from nn",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 2, 7, 5, 1, QStringLiteral("lekcii\\ok.htm"));
         },
         [=] {
             // The lesson has nn 1 and n_uroka 2. A visit is written under 1 and the journal
             // window searches for 2, so the two never meet although the lesson itself opens.
             return QStringList{LessonLine("error", 1, lekcija, QStringLiteral("lekcii\\ok.htm"),
                                           QStringLiteral("n_uroka is 2, not its nn 1: its visits are written with nn and the "
                                                          "journal window looks them up by n_uroka, so they never show under this lesson"))};
         }},
        {"lessons the lesson list shows with one text",
         [](CourseFixture& f) {
             // Two clashes in one topic: lessons 1 and 2 are both of kind 1, lessons 3 and 4 both
             // of kind 3. Lessons 1 and 3 share a file, as do 2 and 4; this is allowed and must
             // give no line.
             Page1(f);
             f.writeFile(QStringLiteral("lekcii/ok2.htm"), Page(QStringLiteral("ok 2")));
             f.addLesson(2, 2, 7, 5, 1, QStringLiteral("lekcii\\ok2.htm"));
             f.addLesson(3, 3, 7, 5, 3, QStringLiteral("lekcii\\ok.htm"));
             f.addLesson(4, 4, 7, 5, 3, QStringLiteral("lekcii\\ok2.htm"));
         },
         [=] {
             // Each clash is reported once, at the later lesson of the pair. The advice differs by
             // kind. A page lesson can get a new kind, since other codes open as pages too, but
             // only kind 3 opens in the reference window, so there the only way out is another
             // topic.
             return QStringList{
                 LessonLine("error", 2, lekcija, QStringLiteral("lekcii\\ok2.htm"),
                            QStringLiteral("lessons 1 and 2 of topic 7 \"Оптика\" are both listed as \"Лекция\": the lesson "
                                           "list opens lesson 1 for either; give one of them a kind of its own that opens as a "
                                           "page (any code except 3, 5, 6 and 8), e.g. uchebnik-admin kind add {DIR} 2 "
                                           "\"Лекция 2\", or put it in another topic")),
                 LessonLine("error", 4, Where(QStringLiteral("Справочный материал")), QStringLiteral("lekcii\\ok2.htm"),
                            QStringLiteral("lessons 3 and 4 of topic 7 \"Оптика\" are both listed as \"Справочный "
                                           "материал\": the lesson list opens lesson 3 for either; put one of them in another "
                                           "topic (only kind 3 opens its lessons this way)"))};
         }},
        {"store only its owner may write",
         [](CourseFixture& f) {
             // Sets the folder to 0750 and the store to 0644, so that neither lets the group
             // write. The other cases expect no such line, which means they depend on the fixture
             // giving the group write permission by default.
             QVERIFY(QFile::setPermissions(f.root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
             QVERIFY(QFile::setPermissions(f.storePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ReadOther));
         },
         [] {
             // The text repeats %2 for the group and both are filled in one call of arg. {DIR}
             // stands in the suggested command as well, because the check prints the real folder
             // there and brokenCourse replaces each place where it occurs.
             return QStringList{QStringLiteral("warning: the folder and the store can be written only by the owner (the folder "
                                               "belongs to %1, group %2): the students' textbook cannot write visits and "
                                               "grades. To let the group %2 write, run: chgrp '%2' '{DIR}' "
                                               "'{DIR}/uchebnik.sqlite' && chmod g+rwxs '{DIR}' && chmod g+rw "
                                               "'{DIR}/uchebnik.sqlite'")
                                    .arg(MyName(), MyGroup())};
         }},
        {"topic of a missing discipline", [](CourseFixture& f) { f.addTopic(8, QStringLiteral("Линзы"), 97); },
         [] { return QStringList{QStringLiteral("warning: topic 8 \"Линзы\": its discipline 97 is not in table disciplina, so no list shows it")}; }},
        {"discipline offered to no speciality", [](CourseFixture& f) { f.addDiscipline(6, QStringLiteral("Химия")); },
         [] { return QStringList{QStringLiteral("warning: discipline 6 \"Химия\" is offered to no speciality: no student sees it")}; }},
        {"group of no speciality", [](CourseFixture& f) { f.addGroup(11, QStringLiteral("Х-1"), 9); },
         [] { return QStringList{QStringLiteral("error: group 11 \"Х-1\": its speciality 9 is not in table spec, so its students cannot sign in")}; }},
        {"student in no group", [](CourseFixture& f) { f.addStudent(18, QStringLiteral("Петров Пётр"), 99, QStringLiteral("other")); },
         [] { return QStringList{QStringLiteral("error: student 18 \"Петров Пётр\": the group 99 is not in table gruppa, so the student cannot sign in")}; }},
        {"student without a password", [](CourseFixture& f) { f.addStudent(18, QStringLiteral("Петров Пётр"), 10, QString()); },
         [] {
             return QStringList{QStringLiteral("warning: student 18 \"Петров Пётр\" has no password and cannot sign in; set one with "
                                               "\"uchebnik-admin passwd\"")};
         }},
        {"students sharing a password", [](CourseFixture& f) { f.addStudent(18, QStringLiteral("Петров Пётр"), 10, QStringLiteral("secret")); },
         [] {
             // Student 18 is given the password "secret", the same one BaseCourse gives student
             // 17. Changing it in one place only would leave this course with nothing wrong.
             return QStringList{QStringLiteral("error: students 17, 18 share one password: the sign-in finds only one of them; give the "
                                               "others their own with \"uchebnik-admin passwd\"")};
         }},
        {"journal rows of no lesson",
         [](CourseFixture& f) {
             // One journal row names lesson 1, which exists, and two name lesson 55. The expected
             // count is 2: the sound row is not counted, and a row without a mark counts like the
             // one with mark 4.
             Page1(f);
             f.addJournal(17, QDate(2024, 9, 2), QVariant(), 1);
             f.addJournal(17, QDate(2024, 9, 2), QVariant(), 55);
             f.addJournal(17, QDate(2024, 9, 3), 4, 55);
         },
         [] { return QStringList{QStringLiteral("warning: 2 journal rows name lesson 55, and no lesson has n_uroka 55; the journal window hides them")}; }},
        {"journal rows of a missing student",
         [](CourseFixture& f) {
             Page1(f);
             // The row names lesson 1, which Page1 has just made, so the missing student is the
             // only fault and no line about a missing lesson comes with it.
             f.addJournal(99, QDate(2024, 9, 2), 5, 1);
         },
         [] {
             return QStringList{QStringLiteral("warning: 1 journal rows belong to student 99, who is not in table fio_student; the "
                                               "journal window hides them")};
         }},
    };
    return cases;
}

// Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b" and
// "". That piece is dropped, and empty output becomes an empty list, equal to the QStringList() of
// a sound course. Only one piece is dropped, so a stray blank line still shows up in a comparison.
QStringList Lines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every file under a folder with its size and content hash, and every row of the store.
QStringList Snapshot(const QString& dir)
{
    // Taken before and after a command to prove that it changed nothing. The list covers names and
    // contents, not permissions or times, so a chmod or a rewrite with the same bytes does not
    // count as a change.
    QStringList out;
    // Hidden entries are included so that a temporary file left behind under a dotted name is
    // caught, and folders are included so that an empty folder left behind is caught too.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(dir).relativeFilePath(path);
        // Skips the store and the files SQLite puts beside it under the same prefix. Their bytes
        // can differ while the data are the same, so the rows are read below and compared instead.
        if (rel.startsWith(QLatin1String("uchebnik.sqlite")))
            continue;
        QFile f(path);
        // Stays empty for a folder and for a file that cannot be opened. Such an entry is still
        // listed by its name, so its appearing or vanishing is noticed.
        QByteArray hash;
        if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        out << rel + QLatin1Char(' ') + QString::fromLatin1(hash);
    }
    if (QFileInfo::exists(StoreFileOf(dir))) {
        StoreHandle store(StoreFileOf(dir), false);
        // The tables are named one by one, so a table added to the store has to be added here too,
        // or a change in it would go unseen.
        for (const char* table : {"spec", "gruppa", "fio_student", "disciplina", "spec_disc", "tema", "wid", "urok", "jurnal"}) {
            QSqlQuery q(store.Db());
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList cols;
                // A NULL and an empty text both become an empty string here. Where the difference
                // matters a test uses Rows, which writes NULL out.
                for (int i = 0; i < q.record().count(); ++i)
                    cols << q.value(i).toString();
                out << QLatin1String(table) + QLatin1Char(':') + cols.join(QLatin1Char('|'));
            }
        }
    }
    // The order in which a folder is walked is not fixed, so two snapshots of the same course
    // could differ without the sort.
    out.sort();
    return out;
}

// Rows as "a|b|NULL" lines.
QStringList Rows(const QString& dir, const QString& sql)
{
    // For checks of exact rows after a command. The order of the rows is that of the query, so a
    // query that may give several rows needs an ORDER BY to be compared with a list.
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    QStringList rows;
    // A failing query returns its error as the only row. The comparison then fails and prints the
    // reason, where an empty list would only look like a table without rows.
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList r;
        // NULL is spelled out to tell it from an empty text, as with kol_wo of a lesson that is no
        // test.
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << r.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// QtTest runs initTestCase first and then the slots in the order declared here. A slot ending in
// _data is no test of its own: it fills the rows for the slot of the same name, which then runs
// once for each row. The tests make their own course folders and share only the media files, the
// cache folder and the sources.
class CourseToolsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void brokenCourse_data();
    void brokenCourse();
    void exitCodesAndJsonLines();
    void progressBarOnATerminalOnly();
    void mediaProbesAreCachedByPathSizeAndTime();
    void buildACourseWithTheCommands();
    void refusedCommandsChangeNothing_data();
    void refusedCommandsChangeNothing();
    void aFailingCopyLeavesStoreAndFolderAsTheyWere();
    void removingALesson();

private:
    // Holds the media probe cache for commands run by this process; the folder is removed together
    // with the test object.
    QTemporaryDir cache_;
    // Teacher's files that commands take as input, kept apart from the course folders. The
    // building test works under build and the refused commands under refused, so their files do
    // not mix. As a member it outlives a single test function, which the rows of
    // refusedCommandsChangeNothing need.
    QTemporaryDir sources_;
};

void CourseToolsTest::initTestCase()
{
    // Probes of one run must not answer the next: a cache of this process only.
    qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
    // A failure here makes QtTest skip the test functions, so missing media show up once with
    // their reason and not as many odd failures later.
    QVERIFY2(Media().ok(), qPrintable(Media().error()));
    QVERIFY(Outside().isValid());
}

// The rows carry only an index into the table. A test column must have a type known to Qt's
// meta-type system, which int is and a struct holding functions is not without further steps.
void CourseToolsTest::brokenCourse_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < BrokenCourses().size(); ++i)
        QTest::newRow(BrokenCourses()[i].name) << i;
}

// Runs one row of the table: fill a sound course, add the fault, run the check and compare its
// whole output and exit code. It also holds the check to a time and a memory limit, which the rows
// with FIFOs, devices and huge files are there to try.
void CourseToolsTest::brokenCourse()
{
    QFETCH(int, index);
    QVERIFY2(Media().ok(), qPrintable(Media().error()));
    const BrokenCourse& c = BrokenCourses()[index];
    CourseFixture f;
    QVERIFY(f.isValid());
    BaseCourse(f);
    c.make(f);
    // A failing QVERIFY inside a helper or lambda returns from that function only, so the test
    // would carry on with a half-made course. This stops it at the first cause.
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer clock;
    clock.start();
    // Declared outside the block so that the result outlives it, while the memory watch ends as
    // soon as the check is done and does not cover the comparisons below.
    AdminResult r;
    {
        const MemoryWatch memory(qint64(256) << 20); // a hostile file read whole would pass it
        // With --no-cache the answer about a medium comes from the player in this very run, not
        // from a result stored by an earlier row.
        r = RunAdmin({QStringLiteral("check"), f.root(), QStringLiteral("--no-cache")});
    }
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    for (const auto& fifo : Fifos())
        QVERIFY(!fifo->released()); // nobody waited on it
    // The rows share this list, so it is emptied before the next one. This also happens while the
    // fixture still lives, so the FIFO objects go before the course folder does.
    Fifos().clear();
    const QStringList expected = c.lines();
    // The whole output is compared, order included, so an extra finding fails the row as surely as
    // a missing one. The real folder is replaced by {DIR} to match the table.
    QCOMPARE(Lines(QString(r.out).replace(f.root(), QStringLiteral("{DIR}"))), expected);
    // The expected exit code follows from the expected lines. One line beginning with "error"
    // makes it 1, as for a missing test folder; a course with warnings alone, such as a lesson
    // without a file, still ends with 0.
    const bool error = std::any_of(expected.begin(), expected.end(), [](const QString& l) { return l.startsWith(QLatin1String("error")); });
    QCOMPARE(r.code, error ? 1 : 0);
}

// Covers what scripts rely on: exit code 0 for a course without errors, 1 for errors found or a
// folder that is not there, 2 for a wrong command line, and the form of the --json output.
void CourseToolsTest::exitCodesAndJsonLines()
{
    CourseFixture f;
    QVERIFY(f.isValid());
    BaseCourse(f);
    Page1(f);
    AdminResult r = RunAdmin({QStringLiteral("check"), f.root()});
    QCOMPARE(r.code, 0);
    // Findings go to standard output and the summary to standard error, so a sound course leaves
    // standard output empty and a script can test for just that.
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("0 errors, 0 warnings.\n")); // no progress bar off a terminal

    // Adds one error about a lesson and one warning about a student. The pair shows both forms of
    // a JSON line, with and without a lesson to point at.
    f.addLesson(2, 2, 7, 5, 3, QStringLiteral("lekcii\\net.htm"));
    f.addStudent(18, QStringLiteral("Петров Пётр"), 10, QString());
    r = RunAdmin({QStringLiteral("check"), f.root(), QStringLiteral("--json")});
    QCOMPARE(r.code, 1);
    // With --json each finding is an object on a line of its own, not an element of one array, so
    // the lines are parsed one at a time.
    const QStringList lines = Lines(r.out);
    QCOMPARE(lines.size(), 2);
    const QJsonObject lesson = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    // QJsonObject gives its keys in sorted order, so the expected list is alphabetical and says
    // nothing about the order in which the program writes them.
    QCOMPARE(lesson.keys(), (QStringList{"code", "message", "nn", "path", "severity"}));
    QCOMPARE(lesson.value("severity").toString(), QStringLiteral("error"));
    QCOMPARE(lesson.value("code").toString(), QStringLiteral("lesson-file-missing"));
    QCOMPARE(lesson.value("nn").toInt(), 2);
    QCOMPARE(lesson.value("path").toString(), QStringLiteral("lekcii\\net.htm"));
    QCOMPARE(lesson.value("message").toString(), QStringLiteral("no such file under the content root"));
    const QJsonObject student = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(student.value("severity").toString(), QStringLiteral("warning"));
    QCOMPARE(student.value("code").toString(), QStringLiteral("student-no-password"));
    // isNull is true for a JSON null and false for a key that is not there. This therefore demands
    // that nn and path be present with the value null in findings that belong to no lesson.
    QVERIFY(student.value("nn").isNull());
    QVERIFY(student.value("path").isNull());

    // Wrong usage gives 2: first the folder is left out, then the option is misspelt as --jsonl.
    // The third call is well formed but names a folder that does not exist, and that is an
    // ordinary failure with code 1.
    QCOMPARE(RunAdmin({QStringLiteral("check")}).code, 2);
    QCOMPARE(RunAdmin({QStringLiteral("check"), f.root(), QStringLiteral("--jsonl")}).code, 2);
    const AdminResult none = RunAdmin({QStringLiteral("check"), f.root() + QStringLiteral("/nothing")});
    QCOMPARE(none.code, 1);
    QVERIFY2(none.err.contains(QStringLiteral("is not a folder")), qPrintable(none.err));
}

// Runs the real program twice on the same sound course, once under a terminal and once with pipes,
// because whether a bar is drawn depends on what the program's output is connected to.
void CourseToolsTest::progressBarOnATerminalOnly()
{
    CourseFixture f;
    QVERIFY(f.isValid());
    BaseCourse(f);
    Page1(f);
    const QString command = QStringLiteral(UC_ADMIN_PROGRAM " check '%1'").arg(f.root());
    QProcess terminal; // script(1) gives the program a terminal
    terminal.setProcessEnvironment(EnvironmentInLanguage(QStringLiteral("C.UTF-8")));
    // The option -c gives the command to run, -e passes its exit code on so that it can be checked
    // below, and -q drops the start and end messages of script. The record it keeps goes to
    // /dev/null; the test reads what script echoes.
    terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    QVERIFY(terminal.waitForFinished(60000));
    QCOMPARE(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    // The bar begins with a carriage return to draw over itself, and shows 1/1 because the course
    // has one lesson. A second carriage return with the escape sequence for clearing to the end of
    // the line removes it, so the summary stands on a clean line.
    QVERIFY2(shown.contains("\rChecking lessons [##############################] 1/1\r\033[K0 errors, 0 warnings."), shown.constData());

    QProcess pipe;
    pipe.setProcessEnvironment(EnvironmentInLanguage(QStringLiteral("C.UTF-8")));
    pipe.start(QStringLiteral(UC_ADMIN_PROGRAM), {QStringLiteral("check"), f.root()});
    QVERIFY(pipe.waitForFinished(60000));
    // An exact comparison, not a search: through a pipe there must be no bar, no carriage return
    // and no escape sequence before the summary.
    QCOMPARE(pipe.readAllStandardError(), QByteArray("0 errors, 0 warnings.\n"));
}

// Works on MediaProbe directly with a cache file of its own. Each block makes a new object, so a
// result known in a later block can only have come through the file and not from memory.
void CourseToolsTest::mediaProbesAreCachedByPathSizeAndTime()
{
    QVERIFY2(Media().ok(), qPrintable(Media().error()));
    QTemporaryDir dir;
    // The folder cache does not exist yet, so Save has to create it. The second block would find
    // no cached result otherwise.
    const QString cache = dir.filePath(QStringLiteral("cache/probes.tsv"));
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    QVERIFY(QFile::copy(Media().path(QStringLiteral("clip.avi")), clip));
    {
        MediaProbe probe(cache);
        const MediaInfo info = probe.Probe(clip);
        QVERIFY(info.playable);
        QVERIFY(info.hasVideo);
        QVERIFY(info.hasAudio);
        // The length reported by the player need not equal the nominal one to the millisecond, so
        // a difference below 200 ms is accepted.
        QVERIFY2(qAbs(info.durationMs - MediaFiles::ClipMs) < 200, qPrintable(QString::number(info.durationMs)));
        QCOMPARE(probe.probed(), 1);
        probe.Save();
    }
    {
        MediaProbe probe(cache);
        QVERIFY(probe.Probe(clip).playable);
        // The two counters tell where an answer came from. One cached and none probed means that
        // the clip was answered from the file without being played again.
        QCOMPARE(probe.cached(), 1);
        QCOMPARE(probe.probed(), 0);
    }
    // Another file under the same name is probed again.
    QVERIFY(QFile::remove(clip));
    // The path stays the same and the content becomes a file the player cannot play. Were the
    // cache to go by the path alone, the old answer "playable" would come back here.
    QVERIFY(QFile::copy(Media().path(QStringLiteral("notmedia.avi")), clip));
    {
        MediaProbe probe(cache);
        const MediaInfo info = probe.Probe(clip);
        QCOMPARE(probe.probed(), 1);
        QVERIFY(!info.playable);
        QVERIFY(!info.error.isEmpty());
    }
}

// Builds a course from nothing through the commands a teacher would type, then looks at it from
// four sides: the messages, the rows in the store, the files on disk, and the output of the show
// and check commands.
void CourseToolsTest::buildACourseWithTheCommands()
{
    QTemporaryDir tmp;
    // The folder kurs is not made here; init has to create it along with the store.
    const QString dir = tmp.filePath(QStringLiteral("kurs"));
    const QString src = sources_.filePath(QStringLiteral("build"));
    // The page names a style sheet, a picture and another page, and that page names the same
    // picture again. Adding the lesson must follow the link and must not count the picture twice.
    WriteFile(src + QStringLiteral("/svet.htm"),
              Page(QStringLiteral("<img src=\"ris/luch.jpg\"><a href=\"dalee.htm\">дальше</a>"), "<link rel=\"stylesheet\" href=\"stil.css\">"));
    WriteFile(src + QStringLiteral("/dalee.htm"), Page(QStringLiteral("<img src=\"ris/luch.jpg\">")));
    WriteFile(src + QStringLiteral("/ris/luch.jpg"), "jpeg");
    WriteFile(src + QStringLiteral("/stil.css"), "body{}");
    WriteFile(src + QStringLiteral("/lishnij.txt"), "not named by the page");
    for (int q = 1; q <= 3; ++q)
        WriteFile(src + QStringLiteral("/test1/%1.htm").arg(q), Page(QStringLiteral("Вопрос %1").arg(q)));
    // Three lines for three pages. The second line has two letters, so an answer with more than
    // one right choice is part of the test that gets added.
    WriteFile(src + QStringLiteral("/test1/otwet.txt"), "A\nBC\nE\n");

    QStringList out;
    // Runs one command, adds its output to the common list and returns an empty string on success
    // or the error text on failure. Comparing the result with QString() thus prints the reason
    // when a command fails.
    const auto run = [&](const QStringList& args) {
        const AdminResult r = RunAdmin(args);
        out << Lines(r.out);
        return r.code == 0 ? QString() : r.err;
    };
    // The group is one this process already belongs to, so handing the folder to it is permitted
    // without being root.
    QCOMPARE(run({"init", dir, "--kinds", "--unix-group", MyGroup()}), QString());
    QCOMPARE(run({"speciality", "add", dir, "Программисты"}), QString());
    QCOMPARE(run({"speciality", "add", dir, "Экономисты"}), QString());
    QCOMPARE(run({"group", "add", dir, "ПО-21", "--spec", "1"}), QString());
    // Gives --spec twice, once as a separate word and once with an equals sign. Both forms must be
    // accepted and must add up, which the message "specialities 1, 2" confirms.
    QCOMPARE(run({"discipline", "add", dir, "Физика", "--spec", "1", "--spec=2"}), QString());
    QCOMPARE(run({"topic", "add", dir, "--discipline", "1", "Оптика"}), QString());
    QCOMPARE(run({"lesson", "add", dir, "--topic", "1", "--kind", "1", src + "/svet.htm"}), QString());
    QCOMPARE(run({"test", "add", dir, "--topic", "1", src + "/test1"}), QString());
    // A file inside the course stays where it is.
    WriteFile(dir + QStringLiteral("/spravka/Tablica.htm"), Page(QStringLiteral("таблица")));
    QCOMPARE(run({"lesson", "add", dir, "--topic", "1", "--kind", "3", dir + "/spravka/Tablica.htm"}), QString());

    // The output of all commands so far, in the order they ran. The first copy counts svet.htm,
    // dalee.htm, ris/luch.jpg and stil.css; the second counts three question pages and the key.
    // Lesson 3 has no line about copying, because its file lay inside the course already.
    QCOMPARE(out, (QStringList{
                      QStringLiteral("Created an empty course store: %1").arg(StoreFileOf(dir)),
                      QStringLiteral("Added kind 1 \"Лекция\": its lessons open as pages."),
                      QStringLiteral("Added kind 3 \"Справочный материал\": its lessons open in the reference window."),
                      QStringLiteral("Added kind 5 \"Видеоурок\": its lessons play as video."),
                      QStringLiteral("Added kind 6 \"Аудиоурок\": its lessons play as sound."),
                      QStringLiteral("Added kind 8 \"Тест\": its lessons run as a test."),
                      QStringLiteral("The group %1 may write the folder %2 and the store %3 (SQLite makes its journal beside "
                                     "the store): the students' accounts must belong to it.")
                          .arg(MyGroup(), dir, StoreFileOf(dir)),
                      QStringLiteral("Students who can write a workstation store can change their grades with any SQLite "
                                     "client; for grades they cannot change, keep the rows on a classroom server (--server)."),
                      QStringLiteral("Added speciality 1 \"Программисты\"."),
                      QStringLiteral("Added speciality 2 \"Экономисты\"."),
                      QStringLiteral("Added group 1 \"ПО-21\" of speciality 1."),
                      QStringLiteral("Added discipline 1 \"Физика\" for specialities 1, 2."),
                      QStringLiteral("Added topic 1 \"Оптика\" to discipline 1 \"Физика\"."),
                      QStringLiteral("Copied 4 file(s) into %1/1.").arg(dir),
                      QStringLiteral("Added lesson 1 (Физика › Оптика › Лекция) 1\\svet.htm."),
                      QStringLiteral("Copied 4 file(s) into %1/1.").arg(dir),
                      QStringLiteral("Added lesson 2 (Физика › Оптика › Тест) 1\\test1 with 3 questions."),
                      QStringLiteral("Added lesson 3 (Физика › Оптика › Справочный материал) spravka\\Tablica.htm."),
                  }));
    // The group writes the folder (new files there get its group) and the store.
    QCOMPARE(QFileInfo(dir).permissions() & (QFileDevice::WriteGroup | QFileDevice::ExeGroup),
             QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    QVERIFY(QFileInfo(StoreFileOf(dir)).permissions() & QFileDevice::WriteGroup);
    // QFileInfo does not report the set-group-ID bit, hence the call of stat. The word struct is
    // needed because the function of the same name hides the type.
    struct stat folder {};
    QCOMPARE(stat(QFile::encodeName(dir).constData(), &folder), 0);
    QVERIFY(folder.st_mode & S_ISGID);
    // Lessons are numbered in the order they were added. Only the test has a kol_wo, 3, counted
    // from its question pages; the two page lessons have NULL there. The copied files lie in
    // folder 1, the one in the course keeps its own path.
    QCOMPARE(Rows(dir, QStringLiteral("SELECT nn, n_uroka, kod_tema, kod_disz, wid, path_f, kol_wo FROM urok ORDER BY nn")),
             (QStringList{"1|1|1|1|1|1\\svet.htm|NULL", "2|2|1|1|8|1\\test1|3", "3|3|1|1|3|spravka\\Tablica.htm|NULL"}));
    QCOMPARE(Rows(dir, QStringLiteral("SELECT kod_spec, kod_disz FROM spec_disc ORDER BY kod_spec")),
             (QStringList{"1|1", "2|1"}));
    for (const char* f : {"1/svet.htm", "1/dalee.htm", "1/ris/luch.jpg", "1/stil.css", "1/test1/3.htm", "1/test1/otwet.txt"})
        QVERIFY2(QFileInfo::exists(QDir(dir).filePath(QLatin1String(f))), f);
    // The file lies in the same source folder, but no page names it. Only what the lesson's page
    // leads to is copied, not the whole folder.
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("1/lishnij.txt"))));

    const AdminResult show = RunAdmin({"course", "show", dir});
    QCOMPARE(show.code, 0);
    // The physics course was added for both specialities, so the same tree with the same lesson
    // numbers appears under each. They are one set of rows shown twice, not copies.
    QCOMPARE(Lines(show.out), (QStringList{"1 Программисты", "  1 Физика", "    1 Оптика", "      1  Лекция  1\\svet.htm",
                                           "      2  Тест  1\\test1 (3 questions)", "      3  Справочный материал  spravka\\Tablica.htm",
                                           "2 Экономисты", "  1 Физика", "    1 Оптика", "      1  Лекция  1\\svet.htm",
                                           "      2  Тест  1\\test1 (3 questions)", "      3  Справочный материал  spravka\\Tablica.htm"}));
    const AdminResult kinds = RunAdmin({"kind", "list", dir});
    QCOMPARE(Lines(kinds.out).first(), QStringLiteral("1\tЛекция\tlessons open as pages"));

    // A course made by the commands must satisfy the check without even a warning. This ties the
    // two halves together: a rule added to one has to be kept by the other.
    const AdminResult check = RunAdmin({"check", dir});
    QCOMPARE(check.out, QString());
    QCOMPARE(check.code, 0);

    // Every command explains itself with an example.
    for (const QStringList& c : QList<QStringList>{{"check"}, {"course", "show"}, {"speciality", "add"}, {"group", "add"},
                                                   {"discipline", "add"}, {"topic", "add"}, {"kind", "list"}, {"kind", "add"},
                                                   {"lesson", "add"}, {"test", "add"}, {"lesson", "remove"}, {"init"}}) {
        // The example has to begin with the very words of the command, so help text copied from
        // another command and left unchanged fails here.
        const AdminResult help = RunAdmin(c + QStringList{"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY2(help.out.contains(QStringLiteral("Example: uchebnik-admin ") + c.join(QLatin1Char(' '))), qPrintable(help.out));
    }
}

// Prepares source files and lists commands that must be refused, each with its exit code and a
// part of the message. Code 2 stands for a command line that is wrong in itself, such as a blank
// name, and code 1 for a request that the course or the files do not allow. The files are all made
// before the first row runs, so a row may name a folder that is filled further down.
void CourseToolsTest::refusedCommandsChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    const QString src = sources_.filePath(QStringLiteral("refused"));
    WriteFile(src + QStringLiteral("/slomana.htm"), Page(QStringLiteral("<img src=\"net.jpg\">")));
    // The picture exists, as the next line makes it. The refusal must therefore be about its place
    // outside the page's folder and not about a missing file.
    WriteFile(src + QStringLiteral("/vne.htm"), Page(QStringLiteral("<img src=\"../obshchee/ris.jpg\">")));
    WriteFile(sources_.filePath(QStringLiteral("obshchee/ris.jpg")), "jpeg");
    WriteFile(src + QStringLiteral("/ok.htm"), Page(QStringLiteral("ok")));
    WriteFile(src + QStringLiteral("/koi.htm"), Encoded(QString::fromUtf8(Page(RussianText)), "KOI8-R"));
    for (int q = 1; q <= 3; ++q)
        WriteFile(src + QStringLiteral("/test1/%1.htm").arg(q), Page(QStringLiteral("Вопрос")));
    WriteFile(src + QStringLiteral("/test1/otwet.txt"), "A\nB\n");
    QVERIFY(QFile::copy(Media().path(QStringLiteral("notmedia.avi")), src + QStringLiteral("/notmedia.avi")));
    // Stands for the course folder, which does not exist yet: each row gets a fresh one, and the
    // test puts the real path into both the arguments and the expected reason.
    const QString d = QStringLiteral("{DIR}");
    QTest::newRow("page naming no picture") << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/slomana.htm"} << 1
                                           << QStringLiteral("the picture \"net.jpg\" names no file");
    QTest::newRow("page naming files outside its folder")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/vne.htm"} << 1 << QStringLiteral("names files outside its folder");
    QTest::newRow("KOI8-R page") << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/koi.htm"} << 1
                                 << QStringLiteral("its text is KOI8-R");
    QTest::newRow("medium the player cannot play")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "6", src + "/notmedia.avi"} << 1 << QStringLiteral("the player cannot play it");
    QTest::newRow("test with a short key") << QStringList{"test", "add", d, "--topic", "1", src + "/test1"} << 1
                                           << QStringLiteral("lines 3 are missing");
    QTest::newRow("test through lesson add") << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "8", src + "/test1"} << 2
                                             << QStringLiteral("\"test add\"");
    QTest::newRow("missing topic") << QStringList{"lesson", "add", d, "--topic", "9", "--kind", "1", src + "/ok.htm"} << 1
                                   << QStringLiteral("There is no topic 9");
    // The course is set up with --kinds, which gives the codes 1, 3, 5, 6 and 8, so kind 2 is not
    // there.
    QTest::newRow("missing kind") << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "2", src + "/ok.htm"} << 1
                                  << QStringLiteral("There is no lesson kind 2");
    // Files for topic 1 go into folder 1 of the course, and the test has put a different ok.htm
    // there beforehand. The command must refuse instead of writing over it.
    QTest::newRow("file of another content under the same name")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "3", src + "/ok.htm"} << 1 << QStringLiteral("exists already with other content");
    for (int q : {1, 2, 3, 5})
        WriteFile(src + QStringLiteral("/test4/%1.htm").arg(q), Page(QStringLiteral("Вопрос")));
    // The key has five lines and the pages are 1, 2, 3 and 5. Counting from 1.htm stops at the gap
    // with 3, so without the refusal page 5 would drop out of the test unnoticed.
    WriteFile(src + QStringLiteral("/test4/otwet.txt"), "A\nB\nC\nD\nE\n");
    QTest::newRow("test with a question page missing") << QStringList{"test", "add", d, "--topic", "1", src + "/test4"} << 1
                                                       << QStringLiteral("has no question page 4.htm: the questions are counted "
                                                                         "from 1.htm up to the first missing page, so the test "
                                                                         "would ask only 3 of them");
    // Topic 2 already has a lesson of kind 1 from the set-up in the test. The whole message is
    // expected here, down to the suggested command with the course folder in it.
    QTest::newRow("second lesson of one kind in a topic")
        << QStringList{"lesson", "add", d, "--topic", "2", "--kind", "1", src + "/ok.htm"} << 1
        << QStringLiteral("Topic 2 \"Линзы\" has lesson 1 listed as \"Лекция\" already: the lesson list would show both as "
                          "\"Лекция\" and open lesson 1 for either. To tell them apart, give one of them a kind of its own "
                          "that opens as a page (any code except 3, 5, 6 and 8), e.g. uchebnik-admin kind add {DIR} 2 "
                          "\"Лекция 2\", or put it in another topic. Nothing was changed");
    // Topic 2 has a test already. The folder test3 also holds a pipe, which a later row is about,
    // yet the reason expected here is the clash in the topic.
    QTest::newRow("second test in a topic") << QStringList{"test", "add", d, "--topic", "2", src + "/test3"} << 1
                                            << QStringLiteral("put one of them in another topic (only kind 8 opens");
    QTest::newRow("topic named as another of the discipline") << QStringList{"topic", "add", d, "--discipline", "1", "Оптика"} << 1
                                                             << QStringLiteral("has topic 1 \"Оптика\" already");
    QTest::newRow("discipline named as another of a speciality") << QStringList{"discipline", "add", d, "Физика", "--spec", "1"} << 1
                                                                << QStringLiteral("has discipline 1 \"Физика\" already");
    QTest::newRow("discipline for no speciality") << QStringList{"discipline", "add", d, "Химия"} << 2 << QStringLiteral("--spec KOD");
    QTest::newRow("discipline for a missing speciality") << QStringList{"discipline", "add", d, "Химия", "--spec", "1", "--spec", "7"} << 1
                                                         << QStringLiteral("There is no speciality 7");
    QTest::newRow("group of a missing speciality") << QStringList{"group", "add", d, "Х-1", "--spec", "7"} << 1
                                                   << QStringLiteral("There is no speciality 7");
    QTest::newRow("topic of a missing discipline") << QStringList{"topic", "add", d, "--discipline", "7", "Линзы"} << 1
                                                   << QStringLiteral("There is no discipline 7");
    QTest::newRow("kind that exists") << QStringList{"kind", "add", d, "1", "Лекция"} << 1 << QStringLiteral("Kind 1 exists already");
    QTest::newRow("blank name") << QStringList{"speciality", "add", d, "  "} << 2 << QStringLiteral("is empty");

    // Files that would carry what is not the teacher's to share into the course.
    WriteFile(sources_.filePath(QStringLiteral("private/secret.htm")), Page(QStringLiteral("secret")));
    // The link has an ordinary name in the source folder but leads to a file elsewhere. Copying
    // its content would bring into the course a file the teacher never named.
    QVERIFY(QFile::link(sources_.filePath(QStringLiteral("private/secret.htm")), src + QStringLiteral("/link.htm")));
    WriteFile(src + QStringLiteral("/pic/page.htm"), Page(QStringLiteral("<img src=\"lnk.png\">")));
    QVERIFY(QFile::link(sources_.filePath(QStringLiteral("private/secret.htm")), src + QStringLiteral("/pic/lnk.png")));
    WriteFile(src + QStringLiteral("/mine.htm"), Page(QStringLiteral("mine")));
    // Mode 0600. The file can be read by the command, which runs as its owner, so the refusal
    // rests on the mode itself and not on a failed read.
    QVERIFY(QFile::setPermissions(src + QStringLiteral("/mine.htm"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    for (const char* t : {"test2", "test3"}) {
        for (int q = 1; q <= 3; ++q)
            WriteFile(src + QStringLiteral("/%1/%2.htm").arg(QLatin1String(t)).arg(q), Page(QStringLiteral("Вопрос")));
    }
    QVERIFY(QFile::link(sources_.filePath(QStringLiteral("private/secret.htm")), src + QStringLiteral("/test2/otwet.txt")));
    WriteFile(src + QStringLiteral("/test3/otwet.txt"), "A\nB\nC\n");
    // A pipe with a name of no special meaning among good question pages. Copying it like a file
    // would wait for a writer that never comes, so the kind of each entry has to be looked at
    // before it is opened.
    QCOMPARE(mkfifo(QFile::encodeName(src + QStringLiteral("/test3/pipe")).constData(), 0644), 0);
    WriteFile(src + QStringLiteral("/new\nline.htm"), Page(QStringLiteral("ok")));
    QTest::newRow("lesson file linked out of its folder")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/link.htm"} << 1
        << QStringLiteral("outside the folder it is copied from");
    QTest::newRow("page whose picture is a link out of its folder")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/pic/page.htm"} << 1
        << QStringLiteral("outside the folder it is copied from");
    QTest::newRow("page only its owner may read")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/mine.htm"} << 1 << QStringLiteral("has mode 0600");
    QTest::newRow("test whose key is a link out of its folder")
        << QStringList{"test", "add", d, "--topic", "1", src + "/test2"} << 1 << QStringLiteral("outside the folder it is copied from");
    QTest::newRow("test folder holding a pipe") << QStringList{"test", "add", d, "--topic", "1", src + "/test3"} << 1
                                                << QStringLiteral("is not a regular file");
    QTest::newRow("file name with a line break")
        << QStringList{"lesson", "add", d, "--topic", "1", "--kind", "1", src + "/new\nline.htm"} << 2 << QStringLiteral("line break");
    // The message quotes the name with the break written as a backslash and n, so it stays on one
    // line although the name does not.
    QTest::newRow("name with a line break") << QStringList{"topic", "add", d, "--discipline", "1", "Линзы\nи призмы"} << 2
                                            << QStringLiteral("\"Линзы\\nи призмы\" holds a line break");
}

// Each row gets a fresh course with two topics. The command must fail with the given code and
// reason, print nothing on standard output, and leave files and rows just as they were.
void CourseToolsTest::refusedCommandsChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("kurs"));
    for (const QStringList& a : QList<QStringList>{{"init", dir, "--kinds"}, {"speciality", "add", dir, "Программисты"},
                                                   {"discipline", "add", dir, "Физика", "--spec", "1"},
                                                   {"topic", "add", dir, "--discipline", "1", "Оптика"}})
        QCOMPARE(RunAdmin(a).code, 0);
    // Puts a file under the name that ok.htm would get when added to topic 1, with other content.
    // It lies in the folder before any lesson uses it; below, the first lesson of topic 2 names it
    // in place.
    WriteFile(dir + QStringLiteral("/1/ok.htm"), Page(QStringLiteral("another page")));
    // A second topic with a lesson and a test.
    for (int q = 1; q <= 2; ++q)
        WriteFile(dir + QStringLiteral("/linzy/test/%1.htm").arg(q), Page(QStringLiteral("Вопрос")));
    WriteFile(dir + QStringLiteral("/linzy/test/otwet.txt"), "A\nB\n");
    // These add topic 2, lesson 1 of kind 1 and lesson 2 as a test. Their files lie in the course,
    // so nothing is copied. Rows about a second lesson or a second test in a topic depend on these
    // numbers.
    for (const QStringList& a : QList<QStringList>{{"topic", "add", dir, "--discipline", "1", "Линзы"},
                                                   {"lesson", "add", dir, "--topic", "2", "--kind", "1", dir + "/1/ok.htm"},
                                                   {"test", "add", dir, "--topic", "2", dir + "/linzy/test"}})
        QCOMPARE(RunAdmin(a).code, 0);
    // Taken after the whole set-up and just before the command under test, so any difference later
    // is that command's doing.
    const QStringList before = Snapshot(dir);
    args.replaceInStrings(QStringLiteral("{DIR}"), dir);
    reason.replace(QStringLiteral("{DIR}"), dir);
    const AdminResult r = RunAdmin(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(Snapshot(dir), before);
}

void CourseToolsTest::aFailingCopyLeavesStoreAndFolderAsTheyWere()
{
    // A test folder whose last file cannot be read: the pages before it are copied, then
    // the copy fails. Root reads every file, so the command runs as nobody then.
    QTemporaryDir tmp;
    // 0x7777 is Qt's notation for all permissions, the same as mode 0777. QTemporaryDir makes its
    // folder for the owner alone, and the user nobody could not get through it to the course.
    QVERIFY(QFile::setPermissions(tmp.path(), QFileDevice::Permissions(0x7777)));
    const QString dir = tmp.filePath(QStringLiteral("kurs"));
    for (const QStringList& a : QList<QStringList>{{"init", dir, "--kinds"}, {"speciality", "add", dir, "Программисты"},
                                                   {"discipline", "add", dir, "Физика", "--spec", "1"},
                                                   {"topic", "add", dir, "--discipline", "1", "Оптика"}})
        QCOMPARE(RunAdmin(a).code, 0);
    const QString src = tmp.filePath(QStringLiteral("src/test1"));
    for (int q = 1; q <= 3; ++q)
        WriteFile(src + QStringLiteral("/%1.htm").arg(q), Page(QStringLiteral("Вопрос")));
    WriteFile(src + QStringLiteral("/otwet.txt"), "A\nB\nC\n");
    WriteFile(src + QStringLiteral("/zametki/zakryto.txt"), "not for the student");
    // Takes all permissions away, mode 0000. The file is in a subfolder of the test folder, so the
    // command has to look at the whole tree and not just at the pages and the key.
    QVERIFY(QFile::setPermissions(src + QStringLiteral("/zametki/zakryto.txt"), QFileDevice::Permissions()));
    const QStringList before = Snapshot(dir);

    // Starts with a value that is not an expected exit code, so it cannot be mistaken for the
    // result of a run.
    int code = -1;
    QString err;
    // The mode bits do not stop root from reading, so as root the real program is started as
    // another user. Otherwise the command runs the same way as in the other tests.
    if (geteuid() == 0) {
        // nobody may write the course folder and its store, and read everything else.
        QProcess chmod;
        // The capital X adds the right to enter folders but does not make plain files executable.
        // The right to write is needed so that the command is stopped by the closed file and not
        // by a store it cannot write.
        chmod.start(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rwX"), dir});
        QVERIFY(chmod.waitForFinished() && chmod.exitCode() == 0);
        chmod.start(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), tmp.filePath(QStringLiteral("src"))});
        QVERIFY(chmod.waitForFinished() && chmod.exitCode() == 0);
        // The chmod over the sources has just made this file readable again, so its permissions
        // are taken away a second time.
        QVERIFY(QFile::setPermissions(src + QStringLiteral("/zametki/zakryto.txt"), QFileDevice::Permissions()));
        QProcessEnvironment env = EnvironmentInLanguage(QStringLiteral("C.UTF-8"));
        // The cache folder set up in initTestCase belongs to the user of this process and is
        // closed to others, so the other user gets a path in the open folder.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
        const unprivileged::Result r = unprivileged::Run(
            QStringLiteral(UC_ADMIN_PROGRAM), {QStringLiteral("test"), QStringLiteral("add"), dir, QStringLiteral("--topic"),
                                               QStringLiteral("1"), src}, env);
        code = r.code;
        err = QString::fromUtf8(r.err);
    } else {
        const AdminResult r = RunAdmin({"test", "add", dir, "--topic", "1", src});
        code = r.code;
        err = r.err;
    }
    QCOMPARE(code, 1);
    // Refused before the first copy: a file that only its owner may read is not the course's.
    QVERIFY2(err.contains(QStringLiteral("\"%1/zametki/zakryto.txt\" has mode 0000").arg(src)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Nothing was changed")), qPrintable(err));
    // The change of modes above does not disturb this comparison, since a snapshot records names,
    // contents and rows but no permissions.
    QCOMPARE(Snapshot(dir), before);
    // Folder 1 is where the files of topic 1 would have gone. It must not even exist, so no empty
    // folder is left from the attempt.
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/1")));
}

void CourseToolsTest::removingALesson()
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("kurs"));
    for (const QStringList& a : QList<QStringList>{{"init", dir, "--kinds"}, {"speciality", "add", dir, "Программисты"},
                                                   {"discipline", "add", dir, "Физика", "--spec", "1"},
                                                   {"topic", "add", dir, "--discipline", "1", "Оптика"}})
        QCOMPARE(RunAdmin(a).code, 0);
    WriteFile(dir + QStringLiteral("/obshchee/svet.htm"), Page(QStringLiteral("свет")));
    WriteFile(dir + QStringLiteral("/obshchee/ten.htm"), Page(QStringLiteral("тень")));
    // A topic may list only one lesson of a kind. Kinds 1 and 3 are used by the first two lessons,
    // so the third needs a kind of its own.
    QCOMPARE(RunAdmin({"kind", "add", dir, "2", "Лекция 2"}).code, 0);
    // Lessons 1 and 2 share a file; lesson 3 has one of its own.
    for (const auto& [kind, file] : {std::pair{"1", "svet.htm"}, std::pair{"3", "svet.htm"}, std::pair{"2", "ten.htm"}})
        QCOMPARE(RunAdmin({"lesson", "add", dir, "--topic", "1", "--kind", kind, dir + "/obshchee/" + QLatin1String(file)}).code, 0);
    {
        StoreHandle store(StoreFileOf(dir), false);
        QSqlQuery q(store.Db());
        // The visits are written straight into the table, as no command here makes them. Both name
        // lesson 3, the one about to be removed, and both have no mark: a visit alone is enough to
        // protect a lesson.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) VALUES (1, '2024-09-02', NULL, 3)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) VALUES (1, '2024-09-03', NULL, 3)")));
    }

    const QStringList before = Snapshot(dir);
    AdminResult r = RunAdmin({"lesson", "remove", dir, "3"});
    // Without --force the lesson stays because of its journal rows, and the snapshot proves that
    // neither the row nor the file was touched.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("2 journal rows name lesson 3; it is kept")), qPrintable(r.err));
    QCOMPARE(Snapshot(dir), before);

    r = RunAdmin({"lesson", "remove", dir, "3", "--force", "--delete-file"});
    QCOMPARE(r.code, 0);
    // The order of the lines matters: the lesson removed, then the journal rows that lost it, then
    // the file. The two rows stay in the journal, which the choice of the next lesson number
    // further down depends on.
    QCOMPARE(Lines(r.out), (QStringList{QStringLiteral("Removed lesson 3 (obshchee\\ten.htm)."),
                                        QStringLiteral("2 journal rows name it and no longer show in the journal window."),
                                        QStringLiteral("Deleted %1/obshchee/ten.htm.").arg(dir)}));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/obshchee/ten.htm")));
    // Hidden files are listed too, so a file that was merely renamed to a dotted name in place of
    // being deleted would be found.
    QVERIFY(QDir(dir + QStringLiteral("/obshchee")).entryList(QDir::Hidden | QDir::Files) == QStringList{QStringLiteral("svet.htm")});

    // No --force is needed, as no journal row names lesson 1. Lesson 2 still uses svet.htm, so
    // --delete-file removes the lesson and keeps the file, and the command still succeeds.
    r = RunAdmin({"lesson", "remove", dir, "1", "--delete-file"});
    QCOMPARE(r.code, 0);
    // The 2 in brackets is the number of the other lesson, not a count: only lesson 2 still names
    // the file.
    QCOMPARE(Lines(r.out), (QStringList{QStringLiteral("Removed lesson 1 (obshchee\\svet.htm)."),
                                        QStringLiteral("The file obshchee\\svet.htm stays: other lessons name it too (2).")}));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("/obshchee/svet.htm")));

    // A new lesson never takes the number that the orphaned journal rows name.
    WriteFile(dir + QStringLiteral("/obshchee/novyj.htm"), Page(QStringLiteral("новый")));
    r = RunAdmin({"lesson", "add", dir, "--topic", "1", "--kind", "1", dir + "/obshchee/novyj.htm"});
    QCOMPARE(r.code, 0);
    // Only lesson 2 is left, so the highest number plus one would be 3. Two journal rows still
    // name 3, and a new lesson under it would inherit those visits. The new lesson therefore gets
    // 4.
    QCOMPARE(Rows(dir, QStringLiteral("SELECT nn, n_uroka FROM urok ORDER BY nn")), (QStringList{"2|2", "4|4"}));
    QCOMPARE(RunAdmin({"lesson", "remove", dir, "9"}).code, 1);
}

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(CourseToolsTest)
#include "CourseToolsTest.moc"
