#include "admin/DemoCourse.h"
#include "command/StoreFile.h"
#include "command/TestKeys.h"

#include "data/Passwords.h"
#include "data/RtfText.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "command/ToolError.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

namespace {

// The folders built into the tool (demo/course and demo/test of the source tree).
const QString CourseFiles = QStringLiteral(":/demo/course");
const QString TestFiles = QStringLiteral(":/demo/test");
// The test lesson's folder inside the course, and the number of question pages in it.
const QString TestFolder = QStringLiteral("test");
constexpr int TestPages = 30;

struct Student {
    int kod;
    const char* fio;
    int gruppa;
    const char* password; // the demo passwords, listed in the README
};

const Student Students[] = {
    {1, "Иванов Иван Иванович", 11, "ivanov"},
    {2, "Петрова Анна Сергеевна", 11, "petrova"},
    {3, "Сидоров Пётр Алексеевич", 12, "sidorov"},
    {4, "Кузнецова Мария Олеговна", 21, "kuznecova"},
    {5, "Смирнов Алексей Викторович", 21, "smirnov"},
};

struct Lesson {
    int nn;
    int tema;
    int disz;
    int wid;
    const char* path; // relative to the content root, "\" separators as the course writes them
    int kolWo;        // 0: none
};

// One topic holds a lesson of every kind, so each opens from one lesson list.
const Lesson Lessons[] = {
    {1, 1, 1, 1, "informatika\\ustrojstvo.htm", 0},
    {2, 1, 1, 2, "informatika\\plata.jpg", 0},
    // Spelled with other letter case than the file, as course folders from Windows are.
    {3, 1, 1, 3, "Spravka\\Edinicy.htm", 0},
    {4, 1, 1, 5, "informatika\\video\\monitor.mp4", 0},
    {5, 1, 1, 6, "informatika\\audio\\kompjuter.mp3", 0},
    {6, 1, 1, 8, "test", TestPages},
    {7, 2, 1, 1, "informatika\\schislenie.htm", 0},
    {8, 2, 1, 3, "spravka\\stepeni.htm", 0},
    {9, 3, 2, 1, "programmirovanie\\algoritmy.htm", 0},
    {10, 3, 2, 4, "programmirovanie\\praktika.htm", 0},
    {11, 4, 3, 1, "fizika\\optika.htm", 0},
    {12, 5, 4, 1, "ekonomika\\spros.htm", 0},
    {13, 5, 4, 4, "ekonomika\\zadachi.htm", 0},
};

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

void Exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    db::Exec(db, sql, binds, db::Rows::Any, DemoCourseWriter::tr("Cannot write the demo course (%1)").arg(sql));
}

// Copies a folder of the built-in files into `target`, keeping its tree.
int CopyTree(const QString& from, const QString& target)
{
    int copied = 0;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(from.size() + 1);
        const QString dest = QDir(target).filePath(relative);
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()))
            throw EToolError(DemoCourseWriter::tr("Cannot create folder %1").arg(QFileInfo(dest).absolutePath()));
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw EToolError(DemoCourseWriter::tr("Cannot read built-in file %1").arg(source));
        QFile out(dest);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EToolError(DemoCourseWriter::tr("Cannot write %1: %2").arg(dest, out.errorString()));
        const QByteArray data = in.readAll();
        if (out.write(data) != data.size() || !out.flush())
            throw EToolError(DemoCourseWriter::tr("Cannot write %1: %2").arg(dest, out.errorString()));
        ++copied;
    }
    return copied;
}

void Fill(QSqlDatabase& db)
{
    const PasswordHasher hasher = PasswordHasher::ForStore(db);

    Exec(db, QStringLiteral("insert into spec (kod_spec, spec) values (?, ?)"),
         {1, U("Программное обеспечение вычислительной техники")});
    Exec(db, QStringLiteral("insert into spec (kod_spec, spec) values (?, ?)"), {2, U("Экономика и бухгалтерский учёт")});

    const struct {
        int kod;
        const char* name;
        int spec;
    } groups[] = {{11, "ПО-21", 1}, {12, "ПО-22", 1}, {21, "ЭК-21", 2}};
    for (const auto& g : groups)
        Exec(db, QStringLiteral("insert into gruppa (kod_gruppa, gruppa, kod_spec) values (?, ?, ?)"), {g.kod, U(g.name), g.spec});

    for (const Student& s : Students)
        Exec(db, QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values (?, ?, ?, ?)"),
             {s.kod, U(s.fio), s.gruppa, hasher.Hash(U(s.password))});

    const struct {
        int kod;
        const char* name;
    } disciplines[] = {{1, "Информатика"}, {2, "Основы программирования"}, {3, "Физика"}, {4, "Экономическая теория"}};
    for (const auto& d : disciplines)
        Exec(db, QStringLiteral("insert into disciplina (kod_disz, Disziplina) values (?, ?)"), {d.kod, U(d.name)});
    // Both specialities learn informatics; each has disciplines of its own.
    const int specDisc[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 4}};
    for (const auto& sd : specDisc)
        Exec(db, QStringLiteral("insert into spec_disc (kod_spec, kod_disz) values (?, ?)"), {sd[0], sd[1]});

    const struct {
        int kod;
        const char* name;
        int disz;
    } topics[] = {{1, "Устройство компьютера", 1},
                  {2, "Системы счисления", 1},
                  {3, "Алгоритмы", 2},
                  {4, "Оптика", 3},
                  {5, "Спрос и предложение", 4}};
    for (const auto& t : topics)
        Exec(db, QStringLiteral("insert into tema (kod_tema, Tema, kod_disz) values (?, ?, ?)"), {t.kod, U(t.name), t.disz});

    const struct {
        int wid;
        const char* name;
    } kinds[] = {{1, "Лекция"},     {2, "Иллюстрация"}, {3, "Справочный материал"}, {4, "Практическая работа"},
                 {5, "Видеоурок"}, {6, "Аудиоурок"},   {8, "Тест"}};
    for (const auto& k : kinds)
        Exec(db, QStringLiteral("insert into wid (wid, wid_dejat) values (?, ?)"), {k.wid, U(k.name)});

    // nn and n_uroka are equal: the journal writes one and joins on the other.
    for (const Lesson& l : Lessons)
        Exec(db,
             QStringLiteral("insert into urok (nn, n_uroka, kod_tema, kod_disz, wid, Path_f, kol_wo) "
                            "values (?, ?, ?, ?, ?, ?, ?)"),
             {l.nn, l.nn, l.tema, l.disz, l.wid, U(l.path), l.kolWo ? QVariant(l.kolWo) : QVariant()});

    for (const char* teacher : {"Смирнова Елена Викторовна", "Орлов Дмитрий Николаевич"})
        Exec(db, QStringLiteral("insert into fio_uch (fio_uch) values (?)"), {U(teacher)});
}

// Four weeks of study before the day the demo is made, so that the journal window and
// the results report have something to show. Fixed patterns, no chance: every demo is
// the same relative to its day. Some lessons are left unopened on purpose (the audio
// lesson and optics for the programmers; video, audio and the second reference for the
// economists), Smirnov never hands in the test.
void FillHistory(QSqlDatabase& db, const QDate& today)
{
    struct Study {
        int student;
        QList<int> lessons;            // the ones the student opens, in turn
        int everyNthDay;               // 1: each school day
        QList<QPair<int, int>> grades; // school day (counted from the first), grade of the test
    };
    const QList<int> programmers {1, 2, 3, 4, 7, 8, 9, 10};
    const QList<int> economists {1, 2, 3, 7, 12, 13};
    const QList<Study> studies {
        {1, programmers, 1, {{3, 3}, {9, 4}, {14, 4}}},
        {2, programmers, 1, {{5, 5}}},
        {3, programmers, 3, {{7, 2}, {13, 3}}},
        {4, economists, 1, {{6, 4}, {12, 5}}},
        {5, economists, 2, {}},
    };
    QList<QDate> days; // the school days of the four weeks before `today`
    for (QDate d = today.addDays(-28); d < today; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            days << d;
    const QString insert = QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) values (?, ?, ?, ?)");
    constexpr int Test = 6;
    for (const Study& s : studies) {
        int next = s.student * 3; // each student starts elsewhere in the list
        for (int day = 0; day < days.size(); ++day) {
            if (day % s.everyNthDay == 0) {
                const int opened = 1 + (s.student + day) % 3;
                for (int k = 0; k < opened; ++k)
                    Exec(db, insert, {s.student, days[day], QVariant(), s.lessons[next++ % s.lessons.size()]});
            }
            for (const auto& [when, grade] : s.grades)
                if (when == day)
                    Exec(db, insert, {s.student, days[day], grade, Test});
        }
    }

    const QString question = QStringLiteral("insert into Woprosi (Komu, Ot_kogo, Data, Wopros, Otwet) values (?, ?, ?, ?, ?)");
    Exec(db, question,
         {U("Смирнова Елена Викторовна"), U("Петрова Анна Сергеевна"), days[2],
          MemoValue(U("Чем оперативная память отличается от постоянной?")),
          MemoValue(U("Оперативная память теряет данные при выключении, постоянная — нет."))});
    Exec(db, question,
         {U("Смирнова Елена Викторовна"), U("Сидоров Пётр Алексеевич"), days[8],
          MemoValue(U("Можно ли пересдать тест, если оценка меня не устраивает?")), QVariant()});
    Exec(db, question,
         {U("Орлов Дмитрий Николаевич"), U("Кузнецова Мария Олеговна"), days[15],
          MemoValue(U("Где найти задачи к теме «Спрос и предложение»?")), QVariant()});
}

} // namespace

void CreateDemoCourse(const QString& dir, const QString& server)
{
    if (dir.isEmpty())
        throw EToolError(DemoCourseWriter::tr("No folder given for the demo course"));
    const QString root = QFileInfo(dir).absoluteFilePath();
    if (QFileInfo(root).exists() && !QFileInfo(root).isDir())
        throw EToolError(DemoCourseWriter::tr("%1 is not a folder").arg(root));
    if (!QDir().mkpath(root))
        throw EToolError(DemoCourseWriter::tr("Cannot create folder %1").arg(root));
    const QString store = db::StorePath(root);
    if (server.isEmpty() && QFileInfo::exists(store))
        throw EToolError(DemoCourseWriter::tr("%1 already holds a course store (%2); choose an empty folder").arg(root, store));
    if (!QDir(CourseFiles).exists())
        throw EToolError(DemoCourseWriter::tr("The demo course files are missing from this build"));
    if (!server.isEmpty()) {
        // An unusable server database is refused before any file is written.
        StoreBuilder builder(QString(), server);
        CopyTree(CourseFiles, root);
        if (CopyTree(TestFiles, QDir(root).filePath(TestFolder)) == 0)
            throw EToolError(DemoCourseWriter::tr("The demo test folder is missing from this build"));
        QSqlDatabase db = builder.Db();
        Fill(db);
        FillHistory(db, QDate::currentDate());
        // The key lives on the server, where students cannot read it: not in the folder.
        const TestKeys::Outcome keys = TestKeys::LoadAll(db, root);
        if (!keys.missing.isEmpty())
            throw EToolError(keys.missing.join(QLatin1Char('\n')));
        builder.Commit();
        for (const QString& f : keys.loaded)
            QFile::remove(f);
        return;
    }

    CopyTree(CourseFiles, root);
    if (CopyTree(TestFiles, QDir(root).filePath(TestFolder)) == 0)
        throw EToolError(DemoCourseWriter::tr("The demo test folder is missing from this build"));

    const QString connection = QStringLiteral("uchebnik-demo");
    {
        QSqlDatabase db = db::OpenStore(store, connection, true);
        try {
            schema::Create(db);
            if (!db.transaction())
                throw EToolError(db.lastError().text());
            Fill(db);
            FillHistory(db, QDate::currentDate());
            if (!db.commit())
                throw EToolError(DemoCourseWriter::tr("Cannot write the demo course: %1").arg(db.lastError().text()));
        } catch (...) {
            db.rollback();
            db.close();
            QSqlDatabase::removeDatabase(connection);
            QFile::remove(store);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
