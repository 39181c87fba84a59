// uchebnik-admin with --server: the schema and role on an empty database, the commands
// that work on server rows, copy-store from a workstation store, and the course check and
// course-building commands on server rows (the files staying in DIR).
#include "core/Errors.h"
#include "data/Query.h"
#include "data/Engine.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/ServerGrading.h"
#include "data/UniqueCodes.h"
#include "data/Variant.h"
#include "tests/support/CourseFixture.h"
#include "tests/tools/CheckLines.h"
#include "tests/support/PgCluster.h"
#include "tests/support/AdminRun.h"
#include "admin/AdminTool.h"
#include "command/StoreFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

using namespace checklines;

namespace {

using Result = AdminResult;

// A command in the test process; its connections closed afterwards, as the program's end does.
Result Admin(const QStringList& args, const QByteArray& input = QByteArray())
{
    Result r = RunAdmin(args, input);
    db::CloseAll();
    return r;
}

// Every row of a table in row-key order, values as text (dates as ISO text).
QStringList TableRows(const QSqlDatabase& db, const QString& table, const QStringList& columns)
{
    QSqlQuery q(db);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + (db::EngineOf(db) == db::Engine::Server ? c.toLower() : c) + QLatin1Char('"');
    const QString name = db::EngineOf(db) == db::Engine::Server ? table.toLower() : QLatin1Char('"') + table + QLatin1Char('"');
    if (!q.exec(QStringLiteral("select %1 from %2 order by 1").arg(quoted.join(QLatin1Char(',')), name)))
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.isNull() ? QStringLiteral("<null>")
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                        : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Signs in through an alias PATH=dir SERVER=server as the sign-in window does.
QVariant SignInThroughAlias(const QString& dir, const QString& server, const QString& password)
{
    QFile alias(dir + QStringLiteral("/aliases.ini"));
    if (!alias.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QVariant();
    alias.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\nSERVER=%2\n").arg(dir, server).toUtf8());
    alias.close();
    qputenv("UCHEBNIK_ALIASES", QFile::encodeName(alias.fileName()));
    QVariant fio;
    {
        TQuery q;
        q.SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
        q.SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
        q.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        q.SetParam(QStringLiteral("pas"),
                   PasswordHasher::ForStore(db::Connection(QStringLiteral("ZUR_MELA"))).LookupValue(password));
        q.Open();
        fio = q.FieldValues(QStringLiteral("fio"));
    }
    db::CloseAll();
    qunsetenv("UCHEBNIK_ALIASES");
    return fio;
}


QStringList Lines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every file and folder under `dir` (hidden ones too) with its content hash.
QStringList Files(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray hash;
        if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        out << QDir(dir).relativeFilePath(path) + QLatin1Char(' ') + QString::fromLatin1(hash);
    }
    out.sort();
    return out;
}

// Every row of every course table, row keys included.
QStringList AllRows(const QSqlDatabase& db, bool withKey = true)
{
    QStringList out;
    for (const schema::Table& t : schema::Tables()) {
        QStringList columns;
        if (withKey)
            columns << QString::fromLatin1(schema::RowKey);
        for (const schema::Field& fd : t.fields)
            columns << fd.name;
        for (const QString& row : TableRows(db, t.name, columns))
            out << t.name + QLatin1Char(':') + row;
    }
    return out;
}

// The same command line for a workstation store in `dir` or for the server: "{STORE}"
// is DIR, or --server CONNINFO in its place; a command that names "{DIR}" keeps DIR and
// gets --server CONNINFO added.
QStringList ForStore(QStringList args, const QString& dir, const QString& conninfo)
{
    const bool keepsDir = args.contains(QStringLiteral("{DIR}"));
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("{STORE}")) {
            if (conninfo.isEmpty()) {
                args[i] = dir;
            } else {
                args[i] = QStringLiteral("--server");
                args.insert(++i, conninfo);
            }
        } else {
            args[i].replace(QStringLiteral("{DIR}"), dir);
        }
    }
    if (keepsDir && !conninfo.isEmpty())
        args << QStringLiteral("--server") << conninfo;
    return args;
}

// One student, group, speciality, discipline, topic and the kinds 1 and 8.
void BaseCourse(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программисты"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("secret"));
    f.addDiscipline(5, QStringLiteral("Физика"));
    f.addSpecDisc(1, 5);
    f.addTopic(7, QStringLiteral("Оптика"), 5);
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(8, QStringLiteral("Тест"));
}

struct BrokenCourse {
    const char* name;
    std::function<void(CourseFixture&)> make;
    QStringList lines;
};

// Problems whose rows the check reads with the engine's own types, order and nulls.
const QList<BrokenCourse>& BrokenCourses()
{
    const QString lekcija = Where(QStringLiteral("Лекция"));
    static const QList<BrokenCourse> cases = {
        {"lessons",
         [](CourseFixture& f) {
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.writeFile(QStringLiteral("Stati/Svet.htm"), Page(QStringLiteral("svet")));
             // One lesson of a kind in a topic, as the lesson list tells them apart.
             f.addTopic(8, QStringLiteral("Линзы"), 5);
             f.addTopic(9, QStringLiteral("Призмы"), 5);
             f.addLesson(3, 3, 9, 5, 1, QStringLiteral("lekcii\\net.htm"));
             f.addLesson(1, 2, 7, 5, 1, QStringLiteral("lekcii\\ok.htm"));
             f.addLesson(2, 2, 8, 5, 1, QStringLiteral("stati\\svet.htm"));
             f.addLesson(4, 4, 99, 5, 4, QStringLiteral("lekcii\\ok.htm"));
         },
         {LessonLine("error", 1, lekcija, QStringLiteral("lekcii\\ok.htm"),
                     QStringLiteral("n_uroka is 2, not its nn 1: its visits are written with nn and the journal window looks "
                                    "them up by n_uroka, so they never show under this lesson")),
          LessonLine("warning", 2, Where(QStringLiteral("Лекция"), QStringLiteral("Линзы")), QStringLiteral("stati\\svet.htm"),
                     QStringLiteral("found only as \"Stati\\Svet.htm\" when letter case is ignored: the course breaks when "
                                    "it is copied to a case-sensitive share")),
          LessonLine("error", 3, Where(QStringLiteral("Лекция"), QStringLiteral("Призмы")), QStringLiteral("lekcii\\net.htm"),
                     QStringLiteral("no such file under the content root")),
          LessonLine("error", 4, Where(QStringLiteral("kind 4?"), QStringLiteral("topic 99?")), QStringLiteral("lekcii\\ok.htm"),
                     QStringLiteral("its topic 99 is not in table tema: no lesson list shows it")),
          LessonLine("error", 4, Where(QStringLiteral("kind 4?"), QStringLiteral("topic 99?")), QStringLiteral("lekcii\\ok.htm"),
                     QStringLiteral("its kind 4 is not in table wid: no lesson list shows it"))}},
        {"test against kol_wo",
         [](CourseFixture& f) {
             for (int q = 1; q <= 4; ++q)
                 f.writeFile(QStringLiteral("testy/t1/%1.htm").arg(q), Page(QStringLiteral("Вопрос %1").arg(q)));
             f.addLesson(1, 1, 7, 5, 8, QStringLiteral("testy\\t1"), 3);
             // On the server the key that grades is the server's.
             if (f.server()) {
                 QSqlDatabase db = f.db();
                 schema::StoreKey(db, QStringLiteral("testy\\t1"), {QStringLiteral("A"), QStringLiteral("B")});
             } else {
                 f.writeFile(QStringLiteral("testy/t1/otwet.txt"), "A\nB\n");
             }
         },
         {LessonLine("warning", 1, Where(QStringLiteral("Тест")), QStringLiteral("testy\\t1"),
                     QStringLiteral("question pages beyond kol_wo 3 are never asked: 4")),
          LessonLine("error", 1, Where(QStringLiteral("Тест")), QStringLiteral("testy\\t1"),
                     QStringLiteral("the key ends after line 2: lines 3 are missing"))}},
        {"rows",
         [](CourseFixture& f) {
             f.addTopic(8, QStringLiteral("Линзы"), 97);
             f.addDiscipline(6, QStringLiteral("Химия"));
             f.addGroup(11, QStringLiteral("Х-1"), 9);
             f.addStudent(18, QStringLiteral("Петров Пётр"), 99, QStringLiteral("other"));
             f.addStudent(19, QStringLiteral("Сидоров Сидор"), 10, QString());
             f.addStudent(20, QStringLiteral("Ёлкин Ёж"), 10, QStringLiteral("secret"));
             f.addStudent(21, QStringLiteral("Орлов Олег"), 10, QStringLiteral("other"));
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\ok.htm"));
             f.addJournal(17, QDate(2024, 9, 2), 5, 55);
             f.addJournal(17, QDate(2024, 9, 3), QVariant(), 55);
             f.exec(QStringLiteral("INSERT INTO jurnal (kod_student, data, otmetka, nn_uroka) VALUES (?, ?, ?, ?)"),
                    {17, QDate(2024, 9, 4), QVariant(), QVariant()});
             f.addJournal(99, QDate(2024, 9, 2), 4, 1);
         },
         {QStringLiteral("warning: topic 8 \"Линзы\": its discipline 97 is not in table disciplina, so no list shows it"),
          QStringLiteral("warning: discipline 6 \"Химия\" is offered to no speciality: no student sees it"),
          QStringLiteral("error: group 11 \"Х-1\": its speciality 9 is not in table spec, so its students cannot sign in"),
          QStringLiteral("error: student 18 \"Петров Пётр\": the group 99 is not in table gruppa, so the student cannot sign in"),
          QStringLiteral("warning: student 19 \"Сидоров Сидор\" has no password and cannot sign in; set one with "
                         "\"uchebnik-admin passwd\""),
          QStringLiteral("error: students 17, 20 share one password: the sign-in finds only one of them; give the others "
                         "their own with \"uchebnik-admin passwd\""),
          QStringLiteral("error: students 18, 21 share one password: the sign-in finds only one of them; give the others "
                         "their own with \"uchebnik-admin passwd\""),
          QStringLiteral("warning: 1 journal rows name no lesson (nn_uroka is empty); the journal window hides them"),
          QStringLiteral("warning: 2 journal rows name lesson 55, and no lesson has n_uroka 55; the journal window hides them"),
          QStringLiteral("warning: 1 journal rows belong to student 99, who is not in table fio_student; the journal "
                         "window hides them")}},
        {"a name holding a line break",
         [](CourseFixture& f) { f.addStudent(18, QStringLiteral("Петров\nПётр"), 99, QStringLiteral("other")); },
         {QStringLiteral("error: student 18 \"Петров\\nПётр\": the group 99 is not in table gruppa, so the student "
                         "cannot sign in")}},
        {"rows a list shows with one text",
         [](CourseFixture& f) {
             f.addDiscipline(6, QStringLiteral("Физика"));
             f.addSpecDisc(1, 6);
             f.addTopic(8, QStringLiteral("Оптика"), 5);
             f.addKind(9, QStringLiteral("Лекция"));
             f.writeFile(QStringLiteral("lekcii/ok.htm"), Page(QStringLiteral("ok")));
             f.addLesson(1, 1, 7, 5, 1, QStringLiteral("lekcii\\ok.htm"));
             f.addLesson(2, 2, 7, 5, 9, QStringLiteral("lekcii\\ok.htm"));
         },
         {LessonLine("error", 2, lekcija, QStringLiteral("lekcii\\ok.htm"),
                     QStringLiteral("lessons 1 and 2 of topic 7 \"Оптика\" are both listed as \"Лекция\": the lesson list "
                                    "opens lesson 1 for either; give one of them a kind of its own that opens as a page (any "
                                    "code except 3, 5, 6 and 8), e.g. uchebnik-admin kind add {STORE} 2 \"Лекция 2\", or "
                                    "put it in another topic")),
          QStringLiteral("error: disciplines 5 and 6 of speciality 1 \"Программисты\" are both named \"Физика\": the "
                         "discipline list opens discipline 5 for either; give one of them another name"),
          QStringLiteral("error: topics 7 and 8 of discipline 5 \"Физика\" are both named \"Оптика\": the topic list "
                         "opens topic 7 for either; give one of them another name")}},
        {"codes that several rows share",
         [](CourseFixture& f) {
             // As in a database made before the codes were unique.
             for (const schema::CodeColumn& c : schema::CodeColumns())
                 f.exec(QStringLiteral("DROP INDEX IF EXISTS ux_%1_%2").arg(QLatin1String(c.table), QLatin1String(c.field)));
             f.addStudent(17, QStringLiteral("Петров Пётр"), 10, QStringLiteral("other"));
             f.addStudent(17, QStringLiteral("Орлов Олег"), 10, QStringLiteral("third"));
             f.addGroup(10, QStringLiteral("П-12"), 1);
             // Two lessons with one number and one missing file: the same line once.
             f.addLesson(3, 3, 7, 5, 1, QStringLiteral("lekcii\\net.htm"));
             f.addLesson(3, 3, 7, 5, 1, QStringLiteral("lekcii\\net.htm"));
         },
         {LessonLine("error", 3, Where(QStringLiteral("Лекция")), QStringLiteral("lekcii\\net.htm"),
                     QStringLiteral("no such file under the content root")),
          QStringLiteral("error: 3 students share the student code 17: \"Иванов Иван\", \"Петров Пётр\", \"Орлов Олег\"; "
                         "the journal takes them for one student; keep the code for one of them and give the others "
                         "codes of their own"),
          QStringLiteral("error: 2 groups share the group code 10: \"П-11\", \"П-12\"; the lists take them for one group; "
                         "keep the code for one of them and give the others codes of their own"),
          QStringLiteral("error: 2 lessons share the lesson number 3: \"lekcii\\net.htm\", \"lekcii\\net.htm\"; the journal "
                         "takes their visits and grades for one lesson's; keep the number for one of them and give the "
                         "others numbers of their own")}},
    };
    return cases;
}

} // namespace

class ServerToolsTest : public QObject {
    Q_OBJECT
    PgCluster* pg_ = nullptr;

private slots:
    void initTestCase()
    {
        pg_ = PgCluster::Shared();
        if (!pg_) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                QFAIL(qPrintable(PgCluster::Unavailable()));
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL cluster: ") + PgCluster::Unavailable()));
        }
    }

    void cleanupTestCase()
    {
        if (pg_)
            pg_->stop();
    }

    // The schema and the role in an empty database; a second time is refused.
    void initServer()
    {
        const QString conninfo = pg_->conninfo(pg_->createDatabase());
        const Result r = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("uchebnik_student")));
        {
            const auto store = StoreHandle::Server(conninfo);
            QVERIFY(schema::IsComplete(store->Db()));
        }
        const Result again = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QLatin1String("already has course tables")), qPrintable(again.err));
    }

    // A database that does not fold Cyrillic case is refused before any table is made.
    void initRefusesDatabaseWithoutCyrillicCase()
    {
        const QString database = pg_->createDatabase(QStringLiteral("C"));
        const QString conninfo = pg_->conninfo(database);
        const Result r = Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("does not fold Cyrillic case")) && r.err.contains(QLatin1String("C.UTF-8")),
                 qPrintable(r.err));
        const auto store = StoreHandle::Server(conninfo);
        QVERIFY(schema::PresentTables(store->Db()).isEmpty());
    }

    void passwordInServerRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("init") << QStringList{"init", "--server", "host=classroom password=Tajna-42 dbname=u"};
        QTest::newRow("students list") << QStringList{"students", "list", "--server", "postgresql://t:Tajna-42@classroom/u"};
        QTest::newRow("copy-store") << QStringList{"copy-store", "/nonexistent", "--server", "password=Tajna-42"};
    }

    void passwordInServerRefused()
    {
        QFETCH(QStringList, args);
        const Result r = Admin(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("~/.pgpass")) && r.err.contains(QLatin1String("PGPASSFILE"))
                     && r.err.contains(QLatin1String("service file")),
                 qPrintable(r.err));
        QVERIFY(!(r.err + r.out).contains(QLatin1String("Tajna")));
    }

    // A demo store copied to the server: every table equal, row keys and salt included, a
    // demo student signs in with the old password as a workstation login; a second copy is
    // refused and changes nothing.
    void copyStoreRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(Admin({QStringLiteral("demo"), dir.path()}).code == 0);
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        const Result r = Admin({QStringLiteral("copy-store"), dir.path(), QStringLiteral("--server"), conninfo});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            const StoreHandle file(StoreFileOf(dir.path()), false);
            const auto server = StoreHandle::Server(conninfo);
            for (const schema::Table& t : schema::Tables()) {
                QStringList columns{QString::fromLatin1(schema::RowKey)};
                for (const schema::Field& fd : t.fields)
                    columns << fd.name;
                QCOMPARE(TableRows(server->Db(), t.name, columns), TableRows(file.Db(), t.name, columns));
            }
            const QStringList meta{QStringLiteral("key"), QStringLiteral("value")};
            QCOMPARE(TableRows(server->Db(), QLatin1String(schema::MetaTable), meta),
                     TableRows(file.Db(), QLatin1String(schema::MetaTable), meta));
            // New rows continue after the copied keys.
            QSqlQuery q(server->Db());
            QVERIFY(q.exec(QStringLiteral("insert into jurnal (kod_student, data, nn_uroka) values (1, '2026-12-22', 1) "
                                          "returning rowid, (select max(rowid) from jurnal)")));
            QVERIFY(q.next());
            QVERIFY(q.value(0).toLongLong() > q.value(1).toLongLong() || q.value(1).isNull());
            QVERIFY(q.exec(QStringLiteral("delete from jurnal where nn_uroka = 1 and data = '2026-12-22'")));
        }
        QCOMPARE(SignInThroughAlias(dir.path(), pg_->conninfo(database, pg_->studentLogin()), QStringLiteral("ivanov"))
                     .toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        const Result again = Admin({QStringLiteral("copy-store"), dir.path(), QStringLiteral("--server"), conninfo});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QLatin1String("already has course tables")), qPrintable(again.err));
    }

    // A course built with the commands on the server, the files in DIR: the same output,
    // rows, files and course tree as the same commands give on a workstation store, and
    // the check finds nothing on either.
    void courseBuiltOnTheServer()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("src"));
        WriteFile(src + QStringLiteral("/svet.htm"), Page(QStringLiteral("<img src=\"ris/luch.jpg\"><a href=\"dalee.htm\">дальше</a>")));
        WriteFile(src + QStringLiteral("/dalee.htm"), Page(QStringLiteral("дальше")));
        WriteFile(src + QStringLiteral("/ris/luch.jpg"), "jpeg");
        for (int q = 1; q <= 3; ++q)
            WriteFile(src + QStringLiteral("/test1/%1.htm").arg(q), Page(QStringLiteral("Вопрос %1").arg(q)));
        WriteFile(src + QStringLiteral("/test1/otwet.txt"), "A\nBC\nE\n");
        const QList<QStringList> commands{
            {"init", "{STORE}", "--kinds"},
            {"speciality", "add", "{STORE}", "Программисты"},
            {"speciality", "add", "{STORE}", "Экономисты"},
            {"group", "add", "{STORE}", "ПО-21", "--spec", "1"},
            {"discipline", "add", "{STORE}", "Физика", "--spec", "1", "--spec=2"},
            {"topic", "add", "{STORE}", "--discipline", "1", "Оптика"},
            {"kind", "add", "{STORE}", "2", "Иллюстрация"},
            {"lesson", "add", "{DIR}", "--topic", "1", "--kind", "1", src + "/svet.htm"},
            {"test", "add", "{DIR}", "--topic", "1", src + "/test1"},
            {"lesson", "add", "{DIR}", "--topic", "1", "--kind", "3", "{DIR}/spravka/Tablica.htm"},
            {"lesson", "add", "{DIR}", "--topic", "1", "--kind", "2", "{DIR}/spravka/Tablica.htm"},
            {"lesson", "remove", "{DIR}", "1", "--delete-file"},
            {"course", "show", "{STORE}"},
            {"kind", "list", "{STORE}"},
            {"check", "{DIR}"},
        };
        const QString conninfo = pg_->conninfo(pg_->createDatabase());
        QStringList outputs[2];
        QStringList files[2];
        for (int server = 0; server < 2; ++server) {
            const QString dir = tmp.filePath(server ? QStringLiteral("server") : QStringLiteral("file"));
            QVERIFY(QDir().mkpath(dir));
            WriteFile(dir + QStringLiteral("/spravka/Tablica.htm"), Page(QStringLiteral("таблица")));
            for (const QStringList& c : commands) {
                QStringList command = ForStore(c, dir, server ? conninfo : QString());
                if (!server && c.first() == QLatin1String("init")) // the students' group writes the store
                    command << QStringLiteral("--unix-group") << QString::fromLocal8Bit(getgrgid(getegid())->gr_name);
                const Result r = Admin(command);
                QVERIFY2(r.code == 0, qPrintable(c.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err));
                if (c.first() != QLatin1String("init"))
                    outputs[server] << Lines(QString(r.out).replace(dir, QStringLiteral("{DIR}")));
            }
            files[server] = Files(dir);
            QCOMPARE(QFileInfo::exists(StoreFileOf(dir)), !server);
        }
        // On the server the key goes there, not into the course folder, and the tool says so.
        const QString keyLine = QStringLiteral("The answer key went to the server, not into the course folder: students "
                                               "cannot read it there.");
        QVERIFY(outputs[1].removeOne(keyLine));
        const qsizetype test = outputs[0].indexOf(QStringLiteral("Copied 4 file(s) into {DIR}/1."));
        QVERIFY(test >= 0);
        outputs[0][test] = QStringLiteral("Copied 3 file(s) into {DIR}/1."); // the key stays out
        QCOMPARE(outputs[1], outputs[0]);
        QVERIFY2(outputs[1].contains(QStringLiteral("Added lesson 3 (Физика › Оптика › Справочный материал) spravka\\Tablica.htm.")),
                 qPrintable(outputs[1].join(QLatin1Char('\n'))));
        QVERIFY(outputs[1].contains(QStringLiteral("Deleted {DIR}/1/svet.htm.")));
        files[0].removeIf([](const QString& f) { return f.startsWith(QLatin1String("uchebnik.sqlite")); });
        QVERIFY(files[0].contains(QRegularExpression(QStringLiteral("1/test1/otwet\\.txt .*"))));
        files[0].removeIf([](const QString& f) { return f.startsWith(QLatin1String("1/test1/otwet.txt")); });
        QCOMPARE(files[1], files[0]);
        {
            const auto server = StoreHandle::Server(conninfo);
            QStringList key;
            QVERIFY(schema::StoredKey(server->Db(), QStringLiteral("1\\test1"), &key));
            QCOMPARE(key, (QStringList{"A", "BC", "E"}));
        }

        const StoreHandle file(StoreFileOf(tmp.filePath(QStringLiteral("file"))), false);
        const auto store = StoreHandle::Server(conninfo);
        QCOMPARE(AllRows(store->Db(), false), AllRows(file.Db(), false));
        QCOMPARE(TableRows(store->Db(), QStringLiteral("urok"), {"nn", "n_uroka", "kod_tema", "kod_disz", "wid", "Path_f", "kol_wo"}),
                 (QStringList{"2|2|1|1|8|1\\test1|3", "3|3|1|1|3|spravka\\Tablica.htm|<null>", "4|4|1|1|2|spravka\\Tablica.htm|<null>"}));
    }

    void checkReadsTheSameRowsFromTheServer_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < BrokenCourses().size(); ++i)
            QTest::newRow(BrokenCourses()[i].name) << i;
    }

    // The same broken course in a workstation store and on the server: the same lines.
    void checkReadsTheSameRowsFromTheServer()
    {
        QFETCH(int, index);
        const BrokenCourse& c = BrokenCourses()[index];
        for (Backend backend : {Backend::SQLite, Backend::Server}) {
            FixtureOptions options;
            options.backend = backend;
            CourseFixture f(options);
            QVERIFY(f.isValid());
            BaseCourse(f);
            c.make(f);
            QStringList args{QStringLiteral("check"), f.root(), QStringLiteral("--no-cache")};
            if (f.server())
                args << QStringLiteral("--server") << f.serverConnInfo();
            const Result r = Admin(args);
            const QString store = f.server() ? QStringLiteral("--server \"%1\"").arg(f.serverConnInfo()) : f.root();
            QCOMPARE(Lines(QString(r.out).replace(store, QStringLiteral("{STORE}"))), c.lines);
            const bool error = std::any_of(c.lines.begin(), c.lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("error")); });
            QCOMPARE(r.code, error ? 1 : 0);
        }
    }

    void refusedRowsOnTheServerChangeNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("test add: files copied, the row refused at commit")
            << QStringLiteral("insert") << QStringList{"test", "add", "{DIR}", "--topic", "1", "{SRC}/test1"};
        QTest::newRow("lesson remove --delete-file: file moved aside, the delete refused at commit")
            << QStringLiteral("delete") << QStringList{"lesson", "remove", "{DIR}", "1", "--force", "--delete-file"};
    }

    // The server refuses the rows only when they commit (a deferred trigger stands in for a
    // full disk or a lost connection): the files are as they were, and so are the rows.
    void refusedRowsOnTheServerChangeNothing()
    {
        QFETCH(QString, event);
        QFETCH(QStringList, args);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(QStringLiteral("kurs"));
        const QString src = tmp.filePath(QStringLiteral("src"));
        for (int q = 1; q <= 3; ++q)
            WriteFile(src + QStringLiteral("/test1/%1.htm").arg(q), Page(QStringLiteral("Вопрос %1").arg(q)));
        WriteFile(src + QStringLiteral("/test1/otwet.txt"), "A\nB\nC\n");
        WriteFile(src + QStringLiteral("/svet.htm"), Page(QStringLiteral("свет")));
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        QVERIFY(QDir().mkpath(dir));
        for (const QStringList& c : QList<QStringList>{{"init", "{STORE}", "--kinds"}, {"speciality", "add", "{STORE}", "Программисты"},
                                                       {"discipline", "add", "{STORE}", "Физика", "--spec", "1"},
                                                       {"topic", "add", "{STORE}", "--discipline", "1", "Оптика"},
                                                       {"lesson", "add", "{DIR}", "--topic", "1", "--kind", "1", src + "/svet.htm"}}) {
            const Result r = Admin(ForStore(c, dir, conninfo));
            QVERIFY2(r.code == 0, qPrintable(r.err));
        }
        {
            const auto store = StoreHandle::Server(conninfo);
            QSqlQuery q(store->Db());
            QVERIFY(q.exec(QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) values (1, '2024-09-02', 5, 1)")));
        }
        QString error;
        QVERIFY2(pg_->exec(database,
                           QStringLiteral("create function refuse_row() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'no room left on the server'; end $$"),
                           &error),
                 qPrintable(error));
        QVERIFY2(pg_->exec(database,
                           QStringLiteral("create constraint trigger refuse after %1 on urok deferrable initially deferred "
                                          "for each row execute function refuse_row()")
                               .arg(event),
                           &error),
                 qPrintable(error));
        const auto rows = [&] {
            const auto store = StoreHandle::Server(conninfo);
            return AllRows(store->Db());
        };
        const QStringList rowsBefore = rows();
        const QStringList filesBefore = Files(dir);
        QVERIFY(filesBefore.contains(QRegularExpression(QStringLiteral("1/svet\\.htm .*"))));

        args.replaceInStrings(QStringLiteral("{SRC}"), src);
        const Result r = Admin(ForStore(args, dir, conninfo));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("no room left on the server")) && r.err.contains(QLatin1String("Nothing was changed")),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(Files(dir), filesBefore);
        QCOMPARE(rows(), rowsBefore);
    }

    void refusedOnBothEnginesChangeNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("second lesson of one kind in a topic")
            << QStringList{"lesson", "add", "{DIR}", "--topic", "1", "--kind", "1", "{SRC}/dalee.htm"}
            << QStringLiteral("Topic 1 \"Оптика\" has lesson 1 listed as \"Лекция\" already");
        QTest::newRow("lesson of another kind of the same name")
            << QStringList{"lesson", "add", "{DIR}", "--topic", "1", "--kind", "9", "{SRC}/dalee.htm"}
            << QStringLiteral("Topic 1 \"Оптика\" has lesson 1 listed as \"Лекция\" already");
        QTest::newRow("second test in a topic") << QStringList{"test", "add", "{DIR}", "--topic", "1", "{SRC}/test2"}
                                                << QStringLiteral("has lesson 2 listed as \"Тест\" already");
        QTest::newRow("test with a question page missing")
            << QStringList{"test", "add", "{DIR}", "--topic", "2", "{SRC}/test3"} << QStringLiteral("has no question page 2.htm");
        QTest::newRow("topic named as another of the discipline")
            << QStringList{"topic", "add", "{STORE}", "--discipline", "1", "Оптика"} << QStringLiteral("has topic 1 \"Оптика\" already");
        QTest::newRow("discipline named as another of a speciality")
            << QStringList{"discipline", "add", "{STORE}", "Физика", "--spec", "1"}
            << QStringLiteral("Speciality 1 \"Программисты\" has discipline 1 \"Физика\" already");
    }

    // Refused on a workstation store and on the server alike, with files and rows as they were.
    void refusedOnBothEnginesChangeNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("src"));
        for (const char* t : {"test1", "test2"})
            for (int q = 1; q <= 2; ++q)
                WriteFile(src + QStringLiteral("/%1/%2.htm").arg(QLatin1String(t)).arg(q), Page(QStringLiteral("Вопрос")));
        WriteFile(src + QStringLiteral("/test1/otwet.txt"), "A\nB\n");
        WriteFile(src + QStringLiteral("/test2/otwet.txt"), "A\nB\n");
        for (int q : {1, 3})
            WriteFile(src + QStringLiteral("/test3/%1.htm").arg(q), Page(QStringLiteral("Вопрос")));
        WriteFile(src + QStringLiteral("/test3/otwet.txt"), "A\nB\nC\n");
        WriteFile(src + QStringLiteral("/svet.htm"), Page(QStringLiteral("свет")));
        WriteFile(src + QStringLiteral("/dalee.htm"), Page(QStringLiteral("далее")));
        for (const QString& conninfo : {QString(), pg_->conninfo(pg_->createDatabase())}) {
            const QString dir = tmp.filePath(conninfo.isEmpty() ? QStringLiteral("file") : QStringLiteral("server"));
            QVERIFY(QDir().mkpath(dir));
            for (const QStringList& c : QList<QStringList>{{"init", "{STORE}", "--kinds"}, {"kind", "add", "{STORE}", "9", "Лекция"},
                                                           {"speciality", "add", "{STORE}", "Программисты"},
                                                           {"discipline", "add", "{STORE}", "Физика", "--spec", "1"},
                                                           {"topic", "add", "{STORE}", "--discipline", "1", "Оптика"},
                                                           {"topic", "add", "{STORE}", "--discipline", "1", "Линзы"},
                                                           {"lesson", "add", "{DIR}", "--topic", "1", "--kind", "1", src + "/svet.htm"},
                                                           {"test", "add", "{DIR}", "--topic", "1", src + "/test1"}}) {
                const Result r = Admin(ForStore(c, dir, conninfo));
                QVERIFY2(r.code == 0, qPrintable(r.err));
            }
            const auto rows = [&] {
                const auto store = conninfo.isEmpty() ? std::make_unique<StoreHandle>(StoreFileOf(dir), false)
                                                      : StoreHandle::Server(conninfo);
                return AllRows(store->Db());
            };
            const QStringList rowsBefore = rows();
            // The lesson files; the workstation store is compared by its rows.
            const auto files = [&] { return Files(dir).filter(QRegularExpression(QStringLiteral("^(?!uchebnik\\.sqlite)"))); };
            const QStringList filesBefore = files();
            QStringList command = args;
            command.replaceInStrings(QStringLiteral("{SRC}"), src);
            const Result r = Admin(ForStore(command, dir, conninfo));
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(reason) && r.err.contains(QLatin1String("Nothing was changed")), qPrintable(r.err));
            QCOMPARE(r.out, QString());
            QCOMPARE(rows(), rowsBefore);
            QCOMPARE(files(), filesBefore);
        }
    }

    void missingColumnReadsAsTheEngineSays_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("students list") << QStringList{"students", "list", "{STORE}"} << "fio_student" << "fio";
        QTest::newRow("export-journal") << QStringList{"export-journal", "{STORE}"} << "fio_student" << "fio";
        QTest::newRow("course show") << QStringList{"course", "show", "{STORE}"} << "disciplina" << "disziplina";
        QTest::newRow("check, the course's rows") << QStringList{"check", "{DIR}", "--no-cache"} << "tema" << "tema";
        QTest::newRow("check, the list texts") << QStringList{"check", "{DIR}", "--no-cache"} << "wid" << "wid_dejat";
    }

    // A statement that fails reads as the engine's one line on both engines, without the
    // server's statement name, position or code.
    void missingColumnReadsAsTheEngineSays()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QTemporaryDir tmp;
        for (const QString& conninfo : {QString(), pg_->conninfo(pg_->createDatabase())}) {
            const QString dir = tmp.filePath(conninfo.isEmpty() ? QStringLiteral("file") : QStringLiteral("server"));
            QVERIFY(QDir().mkpath(dir));
            const Result init = Admin(ForStore({"init", "{STORE}", "--kinds"}, dir, conninfo));
            QVERIFY2(init.code == 0, qPrintable(init.err));
            {
                const auto store = conninfo.isEmpty() ? std::make_unique<StoreHandle>(StoreFileOf(dir), false)
                                                      : StoreHandle::Server(conninfo);
                QSqlQuery q(store->Db());
                QVERIFY2(q.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO gone").arg(table, column)),
                         qPrintable(q.lastError().text()));
            }
            db::CloseAll();
            const Result r = Admin(ForStore(args, dir, conninfo));
            QCOMPARE(r.code, 1);
            const QString said = r.err.trimmed();
            QVERIFY2(said.contains(column) && !said.contains(QLatin1Char('\n')), qPrintable(said));
            for (const char* noise : {"PREPARE", "qpsqlpstmt", "LINE ", "42703", "ERROR:"})
                QVERIFY2(!said.contains(QLatin1String(noise)), qPrintable(said));
        }
    }

    // Two commands choosing a new code at the same moment: the second waits for the first
    // and takes the next code, not the same one.
    void newCodesOnTheServerAreNeverShared()
    {
        const QString conninfo = pg_->conninfo(pg_->createDatabase());
        QCOMPARE(Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo}).code, 0);
        const auto first = StoreHandle::Server(conninfo);
        QSqlDatabase db = first->Db();
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.exec(QStringLiteral("insert into spec (kod_spec, spec) values (1, 'Программисты')")));

        QProcess second;
        second.start(QStringLiteral(UC_ADMIN_PROGRAM), {QStringLiteral("speciality"), QStringLiteral("add"), QStringLiteral("--server"),
                                                        conninfo, QStringLiteral("Экономисты")});
        QVERIFY(second.waitForStarted());
        // Until it waits for the lock (or, without one, has finished).
        const auto watcher = StoreHandle::Server(conninfo);
        QElapsedTimer t;
        t.start();
        bool waiting = false;
        while (!waiting && second.state() != QProcess::NotRunning && t.elapsed() < 30000) {
            QSqlQuery q(watcher->Db());
            QVERIFY(q.exec(QStringLiteral("select count(*) from pg_locks where not granted and relation = 'spec'::regclass")));
            waiting = q.next() && q.value(0).toInt() > 0;
            if (!waiting)
                second.waitForFinished(50);
        }
        QVERIFY(db.commit());
        QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()), QStringLiteral("Added speciality 2 \"Экономисты\".\n"));
        QVERIFY(waiting);
    }

    // Eight teachers adding a student at the same moment: eight codes.
    void studentsAddedAtOnceGetTheirOwnCodes()
    {
        const QString conninfo = pg_->conninfo(pg_->createDatabase());
        QCOMPARE(Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo}).code, 0);
        QCOMPARE(Admin({QStringLiteral("speciality"), QStringLiteral("add"), QStringLiteral("--server"), conninfo,
                        QStringLiteral("Программисты")}).code, 0);
        QCOMPARE(Admin({QStringLiteral("group"), QStringLiteral("add"), QStringLiteral("--server"), conninfo,
                        QStringLiteral("П-11"), QStringLiteral("--spec"), QStringLiteral("1")}).code, 0);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(UC_ADMIN_PROGRAM),
                     {QStringLiteral("students"), QStringLiteral("add"), QStringLiteral("--server"), conninfo,
                      QStringLiteral("--fio"), QStringLiteral("Студент %1").arg(i), QStringLiteral("--group"), QStringLiteral("1")});
            QVERIFY(p->waitForStarted());
            p->write(QStringLiteral("parol-%1\n").arg(i).toUtf8());
            p->closeWriteChannel();
            runs.push_back(std::move(p));
        }
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        const auto store = StoreHandle::Server(conninfo);
        QSqlQuery q(store->Db());
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct kod_student) from fio_student")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 8);
        QCOMPARE(q.value(1).toInt(), 8);
    }

    // A database made before the codes were unique: refused while rows share a code, every
    // such code named and nothing changed; upgraded once they are told apart.
    void upgradeAddsTheUniqueCodesOrNamesTheDuplicates()
    {
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        QCOMPARE(Admin({QStringLiteral("init"), QStringLiteral("--server"), conninfo}).code, 0);
        QString error;
        for (const schema::CodeColumn& c : schema::CodeColumns())
            QVERIFY2(pg_->exec(database, QStringLiteral("drop index ux_%1_%2").arg(QLatin1String(c.table), QLatin1String(c.field)), &error),
                     qPrintable(error));
        QVERIFY2(pg_->exec(database, QStringLiteral("insert into spec (kod_spec, spec) values (1, 'А'), (1, 'Б'), (2, 'В'); "
                                                    "insert into wid (wid, wid_dejat) values (8, 'Тест'), (8, 'Тест')"),
                           &error),
                 qPrintable(error));
        const QStringList upgrade{QStringLiteral("upgrade"), QStringLiteral("--server"), conninfo};
        const Result refused = Admin(upgrade);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("2 specialities share the code 1: \"А\", \"Б\""))
                     && refused.err.contains(QStringLiteral("2 lesson kinds share the code 8: \"Тест\", \"Тест\""))
                     && refused.err.contains(QLatin1String("Nothing was changed")),
                 qPrintable(refused.err));
        {
            const auto store = StoreHandle::Server(conninfo);
            QVERIFY(!schema::HasUniqueCodeIndexes(store->Db()));
        }
        QVERIFY2(pg_->exec(database, QStringLiteral("update spec set kod_spec = 3 where spec = 'Б'; delete from wid where rowid = "
                                                    "(select max(rowid) from wid)"),
                           &error),
                 qPrintable(error));
        const Result done = Admin(upgrade);
        QVERIFY2(done.code == 0 && done.out.contains(QLatin1String("unique indexes")), qPrintable(done.err));
        {
            const auto store = StoreHandle::Server(conninfo);
            QVERIFY(schema::HasUniqueCodeIndexes(store->Db()));
        }
        const Result again = Admin(upgrade);
        QVERIFY2(again.code == 0 && again.out.contains(QLatin1String("up to date")), qPrintable(again.err));
    }

    // Commands that write files keep DIR and send the rows to the server; the others take
    // --server in place of DIR.
    void commandsOnServerRows()
    {
        QTemporaryDir dir;
        const QString database = pg_->createDatabase();
        const QString conninfo = pg_->conninfo(database);
        const Result demo = Admin({QStringLiteral("demo"), dir.path(), QStringLiteral("--server"), conninfo});
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        QVERIFY(!QFileInfo::exists(StoreFileOf(dir.path())));
        QVERIFY(!QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        const Result list = Admin({QStringLiteral("students"), QStringLiteral("list"), QStringLiteral("--server"), conninfo});
        QVERIFY2(list.code == 0, qPrintable(list.err));
        QVERIFY(list.out.contains(QStringLiteral("Иванов Иван Иванович")));
        QVERIFY(list.err.contains(QLatin1String("5 students")));

        const Result passwd = Admin({QStringLiteral("passwd"), QStringLiteral("--server"), conninfo, QStringLiteral("1")},
                                    QStringLiteral("новый пароль\n").toUtf8());
        QVERIFY2(passwd.code == 0, qPrintable(passwd.err));
        const QString student = pg_->conninfo(database, pg_->studentLogin());
        QCOMPARE(SignInThroughAlias(dir.path(), student, QStringLiteral("новый пароль")).toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        QVERIFY(VarIsNull(SignInThroughAlias(dir.path(), student, QStringLiteral("ivanov"))));

        const Result csv = Admin({QStringLiteral("export-journal"), QStringLiteral("--server"), conninfo});
        QVERIFY2(csv.code == 0, qPrintable(csv.err));
        QVERIFY(csv.out.contains(QLatin1String("student,discipline,topic,kind,date,grade")));

        // The report reads the same figures from the server as from a workstation store.
        QTemporaryDir local;
        QCOMPARE(Admin({QStringLiteral("demo"), local.path()}).code, 0);
        const QString onServer = dir.filePath(QStringLiteral("server.html")), onFile = local.filePath(QStringLiteral("file.html"));
        const Result report = Admin({QStringLiteral("report"), QStringLiteral("--server"), conninfo, QStringLiteral("--output"), onServer});
        QVERIFY2(report.code == 0, qPrintable(report.err));
        QCOMPARE(Admin({QStringLiteral("report"), local.path(), QStringLiteral("--output"), onFile}).code, 0);
        const auto body = [](const QString& file) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QString html = QString::fromUtf8(f.readAll());
            // From the first group on: the header names the store and the time it was made.
            return html.mid(html.indexOf(QLatin1String("<h2")));
        };
        // Every group, as both engines list it; a group without students too.
        QCOMPARE(Admin({QStringLiteral("group"), QStringLiteral("add"), QStringLiteral("--server"), conninfo, QStringLiteral("ПО-31"),
                        QStringLiteral("--spec"), QStringLiteral("1")}).code, 0);
        QCOMPARE(Admin({QStringLiteral("group"), QStringLiteral("add"), local.path(), QStringLiteral("ПО-31"), QStringLiteral("--spec"),
                        QStringLiteral("1")}).code, 0);
        const Result groups = Admin({QStringLiteral("group"), QStringLiteral("list"), QStringLiteral("--server"), conninfo});
        QVERIFY2(groups.code == 0, qPrintable(groups.err));
        QVERIFY2(groups.out.contains(QStringLiteral("\tПО-31\t")) && groups.out.contains(QStringLiteral("\t0 students\n")),
                 qPrintable(groups.out));
        QCOMPARE(groups.out, Admin({QStringLiteral("group"), QStringLiteral("list"), local.path()}).out);
        const QString serverBody = body(onServer);
        QVERIFY(serverBody.contains(QStringLiteral("ПО-21")));
        QCOMPARE(serverBody, body(onFile));

        const Result missing = Admin({QStringLiteral("students"), QStringLiteral("list"), QStringLiteral("--server"),
                                      pg_->conninfo(pg_->createDatabase())});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(QLatin1String("init --server")), qPrintable(missing.err));
    }
};

QTEST_GUILESS_MAIN(ServerToolsTest)
#include "ServerToolsTest.moc"
