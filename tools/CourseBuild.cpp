/*
 * Implements the admin commands that list and edit a course: specialities, groups, disciplines,
 * topics, lesson kinds, lessons and tests. CourseBuildCommands() returns the table that ties each
 * command's words and options to its handler. A handler that changes the course checks its
 * arguments, opens the store through CommandStore, writes inside InTransaction and reports success
 * only after the commit. Commands that also touch files keep disk and store in step: files are
 * copied or moved aside first, the rows follow, and a failure puts the files back. Errors travel
 * as exceptions out of the handlers, which return only on success.
 */
#include "tools/CourseBuild.h"

#include "core/Paths.h"
#include "data/Engine.h"
#include "data/Session.h"
#include "tools/AdminTool.h"
#include "tools/CourseCheck.h"
#include "tools/MediaProbe.h"
#include "tools/StoreFile.h"
#include "tools/ToolError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

using Args = AdminArgs;

// The kind code that "lesson add" refuses, "test add" writes, and "course show" uses to decide
// whether a line gets a question count.
constexpr int kTest = 8;

// Used for paths in messages only; paths stored in the course go through CoursePath instead.
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A course path as the store keeps it: relative, "\" separated.
QString CoursePath(const QString& relative)
{
    // Works on a copy, so "4/img/a.png" gives "4\img\a.png" and the caller's string keeps its form
    // for file access.
    QString p = relative;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

// Marked noreturn because Run and LockForNewCode count on it: neither may go on with a query that
// failed.
[[noreturn]] void Raise(const QSqlQuery& q)
{
    throw EDatabaseError(db::EngineText(q.lastError()));
}

// The binds fill the question marks strictly by position, so their order must match the SQL text.
// The returned query stands before its first row, and a caller that wants data has to call next()
// first.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        Raise(q);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        Raise(q);
    return q;
}

// Reads the first column of the first row and ignores the rest. Without a row the result is an
// invalid QVariant, and the Require functions and InsertKind use isValid() on it as their test for
// existence.
QVariant One(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = Run(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

// The whole text has to be a number: "12" passes, while "12a" and an empty text are usage errors.
// Zero and negative numbers are accepted here; whether such a code exists is for the later lookups
// to decide.
qint64 Code(const QString& text, const QString& what)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        throw EUsageError(CourseBuild::tr("%1 must be a whole number, not \"%2\".").arg(what, text));
    return n;
}

// A name of nothing but spaces is refused, but an accepted name is returned untrimmed, so spaces
// around it reach the store as typed.
QString Name(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        throw EUsageError(CourseBuild::tr("The %1 is empty; give it as it is to be shown.").arg(what));
    return text;
}

// Inside the command's transaction, before a new code is chosen: on the server, two
// teachers' commands at the same moment would otherwise both take max + 1. Readers (the
// classroom) are not held up. A file store lets one writer at a time anyway.
void LockForNewCode(const QSqlDatabase& db, const QString& table)
{
    // The lock lasts until the surrounding transaction ends, which keeps the chosen code reserved
    // until the new row is committed or given up.
    if (db::EngineOf(db) != db::Engine::Server)
        return;
    QSqlQuery q(db); // not prepared: the server prepares no LOCK
    if (!q.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table)))
        Raise(q);
}

// Must run in the same transaction as the insert that uses the code. An empty table gives 0 + 1 =
// 1, and codes 1, 2, 7 give 8, so gaps are not filled. Table and field names cannot be bound as
// values and are put into the SQL text, so pass only literals here.
qint64 NextCode(const QSqlDatabase& db, const QString& table, const QString& field)
{
    LockForNewCode(db, table);
    return One(db, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(field, table)).toLongLong();
}

// One transaction around `work`; rolled back when it throws.
template <typename F>
void InTransaction(QSqlDatabase& db, F&& work)
{
    if (!db.transaction())
        throw EDatabaseError(db::EngineText(db.lastError()));
    // Catches every exception type, since the work may throw a tool error from a Require function
    // as well as a database error. The original exception goes on to the caller unchanged.
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The error text is read before the rollback, because a further operation on the
        // connection may replace the last error.
        const QString reason = db::EngineText(db.lastError());
        // A failed commit ends the transaction on the server; a file store keeps it open.
        if (db::EngineOf(db) != db::Engine::Server)
            db.rollback();
        throw EDatabaseError(reason);
    }
}

// The store of a command: the course folder DIR, or the server of --server (DIR, when
// the command takes it, still holds the files).
struct CommandStore {
    // Needs at least one positional argument. Write access is the default; the two listing
    // commands ask for ReadOnly.
    explicit CommandStore(const Args& a, db::StoreAccess access = db::StoreAccess::Write)
        : dir(a.positional[0]), store(dir, a.values.value(kServerOption), access)
    {
    }
    QSqlDatabase Db() const { return store.Db(); }
    // Has to stay declared before store: members are initialised in the order of their
    // declaration, and the store's constructor is given dir.
    QString dir;
    CourseStore store;
};

// Files and folders a command makes; removed again unless the command keeps them.
class FileJournal {
public:
    // Undoes the work in reverse order, files before folders and inner folders before outer ones.
    // rmdir removes only an empty folder, so one that has meanwhile received somebody else's file
    // stays.
    ~FileJournal()
    {
        if (kept_)
            return;
        for (auto it = files_.crbegin(); it != files_.crend(); ++it)
            QFile::remove(*it);
        for (auto it = dirs_.crbegin(); it != dirs_.crend(); ++it)
            QDir().rmdir(*it);
    }
    // Call it only once the rows that name the files are committed; before that, leaving the scope
    // must still undo the copies.
    void Keep() { kept_ = true; }
    // Counts the files made by this journal, not those that a placement skipped because they were
    // there already.
    int copied() const { return int(files_.size()); }

    // Makes the missing folders one by one instead of using mkpath, so that the journal knows
    // exactly which ones are new.
    void MakePath(const QString& dir)
    {
        QStringList missing;
        // Climbs until a folder exists and puts each missing one in front. With /srv/course
        // present, /srv/course/4/img gives the list /srv/course/4, /srv/course/4/img, which is the
        // order they must be created in.
        for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString& d : missing) {
            if (!QDir().mkdir(d))
                throw EToolError(CourseBuild::tr("Cannot create the folder \"%1\"; check your rights there.").arg(Shown(d)));
            // Recorded only after mkdir succeeded, so a folder that existed before is never on the
            // list to be removed.
            dirs_ << d;
        }
    }

    // Copies a file to a new name; a partial copy is removed.
    void Copy(const QString& from, const QString& to)
    {
        MakePath(QFileInfo(to).absolutePath());
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), in.errorString()));
        QFile out(to);
        // NewOnly makes the open fail when the name is taken, even if the file appeared after the
        // placement was worked out. An existing file is therefore never overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
        // The place of this line matters. Any earlier, and a failed open would put a file that is
        // not ours on the list for removal; any later, and a copy that breaks off halfway would be
        // left behind.
        files_ << to;
        QByteArray chunk;
        // Copies in pieces of 1 << 20 bytes (1 MiB), so that a long video is not held in memory
        // whole. A short write counts as a failure.
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
        // An empty read ends the loop both at the end of the file and on a read error; only this
        // check tells the two apart.
        if (in.error() != QFileDevice::NoError)
            throw EToolError(CourseBuild::tr("Cannot read \"%1\": %2. Nothing was changed.").arg(Shown(from), in.errorString()));
        // flush() hands Qt's buffer to the system and fsync() waits until the data is on the disk,
        // so the row committed afterwards does not name a file that a power cut could leave empty.
        if (!out.flush() || fsync(out.handle()) != 0)
            throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
        out.close();
        // Closing can still report a write error, so success is decided only after it.
        if (out.error() != QFileDevice::NoError)
            throw EToolError(CourseBuild::tr("Cannot write \"%1\": %2. Nothing was changed.").arg(Shown(to), out.errorString()));
        // The copy keeps the source's rights and gains reading for everyone and writing for the
        // owner. A private 0600 page becomes 0644, so that other accounts can open the lesson.
        out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
    }

private:
    QStringList files_;
    QStringList dirs_;
    bool kept_ = false;
};

// A file that cannot be opened counts as different, which leads AddCopy to refuse the name instead
// of taking the existing file for the same one.
bool SameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Comparing the sizes first settles most differences without reading, and it lets the loop
    // below test the end of one file only.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// The path of `file` relative to the content root when it lies inside, else empty.
QString InsideRoot(const QString& root, const QString& file)
{
    // Canonical paths resolve symbolic links, so a link inside the course that leads elsewhere
    // counts as outside. They are empty for a path that does not exist, and such a path gives the
    // same empty result as one outside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty())
        return QString();
    const QString rel = QDir(canonicalRoot).relativeFilePath(canonical);
    // For the root /srv/course, /srv/course/4/a.htm gives "4/a.htm" and is inside, while
    // /srv/other/a.htm gives "../other/a.htm" and is not. The root itself (".") is refused as
    // well. The slash in "../" keeps a file named "..notes" inside.
    if (rel == QLatin1String(".") || rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")))
        return QString();
    return rel;
}

// A topic joined with its discipline: the codes go into the new lesson row, the names into the
// message, and the discipline code also names the folder for copied files.
struct Topic {
    qint64 kod = 0;
    QString name;
    qint64 discipline = 0;
    QString disciplineName;
};

// The join means that a topic whose kod_disz matches no discipline is treated as missing, so no
// lesson can be added under it.
Topic RequireTopic(const QSqlDatabase& db, qint64 kod)
{
    QSqlQuery q = Run(db, QStringLiteral("SELECT t.kod_tema, t.tema, t.kod_disz, d.disziplina FROM tema t, disciplina d "
                                         "WHERE t.kod_tema = ? AND d.kod_disz = t.kod_disz"),
                      {kod});
    if (!q.next())
        throw EToolError(CourseBuild::tr("There is no topic %1 of an existing discipline; \"uchebnik-admin course "
                                         "show\" lists the topics, \"topic add\" makes one.")
                             .arg(kod));
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()};
}

// Returns the kind's name for the message. Existence is judged by the row and not by the text, so
// a kind with an empty name passes.
QString RequireKind(const QSqlDatabase& db, qint64 wid)
{
    const QVariant name = One(db, QStringLiteral("SELECT wid_dejat FROM wid WHERE wid = ?"), {wid});
    if (!name.isValid())
        throw EToolError(CourseBuild::tr("There is no lesson kind %1; \"uchebnik-admin kind list\" shows the kinds, "
                                         "\"kind add\" makes one.")
                             .arg(wid));
    return name.toString();
}

// Throws inside the caller's transaction, so a command that names an unknown speciality is rolled
// back as a whole.
void RequireSpeciality(const QSqlDatabase& db, qint64 kod)
{
    if (!One(db, QStringLiteral("SELECT kod_spec FROM spec WHERE kod_spec = ?"), {kod}).isValid())
        throw EToolError(CourseBuild::tr("There is no speciality %1; \"uchebnik-admin course show\" lists them, "
                                         "\"speciality add\" makes one.")
                             .arg(kod));
}

// The next lesson number: above every nn, n_uroka and journal row, so that no journal row
// of a removed lesson is taken over by a new one.
qint64 NextLesson(const QSqlDatabase& db)
{
    // Call it inside the transaction that inserts the lesson. The lock covers urok, where the new
    // number will be written; jurnal is only read.
    LockForNewCode(db, QStringLiteral("urok"));
    const qint64 a = One(db, QStringLiteral("SELECT coalesce(max(nn), 0) FROM urok")).toLongLong();
    const qint64 b = One(db, QStringLiteral("SELECT coalesce(max(n_uroka), 0) FROM urok")).toLongLong();
    const qint64 c = One(db, QStringLiteral("SELECT coalesce(max(nn_uroka), 0) FROM jurnal")).toLongLong();
    // With 12 as the highest nn and n_uroka but 15 in the journal, the next lesson is 16. Taking
    // 13 would lead to a later lesson 15 that shows the journal rows of a removed one. Empty
    // tables give 1.
    return std::max({a, b, c}) + 1;
}

// Refuses a file the check finds errors in; prints its warnings.
void RequireCheckPasses(const QString& local, int wid, const QVariant& kolWo, const AdminIo& io)
{
    MediaProbe probe(MediaProbe::DefaultCacheFile());
    const QList<CheckProblem> problems = CourseCheck::CheckFile(local, wid, kolWo, probe);
    // Saved before the errors are looked at, because a refusal below leaves the function by an
    // exception.
    probe.Save();
    QStringList errors;
    for (const CheckProblem& p : problems) {
        if (p.isError()) {
            // Final full stops are cut because the messages are joined with "; " and followed by a
            // full stop of their own.
            QString m = p.message;
            while (m.endsWith(QLatin1Char('.')))
                m.chop(1);
            errors << m;
        }
        else
            io.Warn(p.message);
    }
    // All errors are gathered into one message, so the user can mend them in one go. Warnings have
    // already been printed by then, also for a file that is refused.
    if (!errors.isEmpty())
        throw EToolError(CourseBuild::tr("\"%1\" is refused: %2. Nothing was changed")
                             .arg(Shown(local), errors.join(QStringLiteral("; "))));
}

QString LessonLine(qint64 nn, const Topic& t, const QString& kind, const QString& path)
{
    // The names and the path are filled in by one arg() call. Chained calls would search the
    // inserted text again, and a topic named "%5" would then swallow the path.
    return CourseBuild::tr("lesson %1 (%2 \u203a %3 \u203a %4) %5").arg(nn).arg(t.disciplineName, t.name, kind, path);
}

// The name is checked before the store is opened. The code is declared outside the transaction so
// that it can be printed, and it is printed only after the commit has succeeded.
int RunSpecialityAdd(const Args& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("speciality's name"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    InTransaction(db, [&] {
        kod = NextCode(db, QStringLiteral("spec"), QStringLiteral("kod_spec"));
        Run(db, QStringLiteral("INSERT INTO spec (kod_spec, spec) VALUES (?, ?)"), {kod, name});
    });
    io.Out(CourseBuild::tr("Added speciality %1 \"%2\".\n").arg(kod).arg(name));
    return kExitOk;
}

int RunGroupAdd(const Args& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("group's name"));
    // Tested apart from the number, so that a forgotten option gets its own message instead of a
    // complaint about an empty code.
    if (!a.values.contains(QStringLiteral("--spec")))
        throw EUsageError(CourseBuild::tr("The group's speciality is missing: give --spec KOD (a kod_spec)."));
    const qint64 spec = Code(a.values.value(QStringLiteral("--spec")), QStringLiteral("--spec"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    InTransaction(db, [&] {
        // Checked in the same transaction as the insert, so the check and the new row belong to
        // one unit of work.
        RequireSpeciality(db, spec);
        kod = NextCode(db, QStringLiteral("gruppa"), QStringLiteral("kod_gruppa"));
        Run(db, QStringLiteral("INSERT INTO gruppa (kod_gruppa, gruppa, kod_spec) VALUES (?, ?, ?)"), {kod, name, spec});
    });
    io.Out(CourseBuild::tr("Added group %1 \"%2\" of speciality %3.\n").arg(kod).arg(name).arg(spec));
    return kExitOk;
}

int RunDisciplineAdd(const Args& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("discipline's name"));
    QList<qint64> specs;
    for (const QString& v : a.lists.value(QStringLiteral("--spec"))) {
        const qint64 k = Code(v, QStringLiteral("--spec"));
        // Drops repeated codes and keeps the order: --spec 1 --spec 2 --spec 1 gives 1, 2.
        // Otherwise the same pair would be inserted into spec_disc twice.
        if (!specs.contains(k))
            specs << k;
    }
    if (specs.isEmpty())
        throw EUsageError(CourseBuild::tr("Name the specialities that learn the discipline: --spec KOD, once for each."));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    // Every speciality is checked before the first insert, and the discipline and its links are
    // committed together, so a discipline is never left with part of its specialities.
    InTransaction(db, [&] {
        for (qint64 spec : specs)
            RequireSpeciality(db, spec);
        kod = NextCode(db, QStringLiteral("disciplina"), QStringLiteral("kod_disz"));
        Run(db, QStringLiteral("INSERT INTO disciplina (kod_disz, disziplina) VALUES (?, ?)"), {kod, name});
        for (qint64 spec : specs)
            Run(db, QStringLiteral("INSERT INTO spec_disc (kod_disz, kod_spec) VALUES (?, ?)"), {kod, spec});
    });
    QStringList shown;
    for (qint64 spec : specs)
        shown << QString::number(spec);
    io.Out(CourseBuild::tr("Added discipline %1 \"%2\" for specialities %3.\n").arg(kod).arg(name, shown.join(QStringLiteral(", "))));
    return kExitOk;
}

int RunTopicAdd(const Args& a, const AdminIo& io)
{
    const QString name = Name(a.positional[1], CourseBuild::tr("topic's name"));
    if (!a.values.contains(QStringLiteral("--discipline")))
        throw EUsageError(CourseBuild::tr("The topic's discipline is missing: give --discipline KOD (a kod_disz)."));
    const qint64 disz = Code(a.values.value(QStringLiteral("--discipline")), QStringLiteral("--discipline"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    qint64 kod = 0;
    QString discipline;
    InTransaction(db, [&] {
        // Fetches the name instead of a bare existence test, because the success message shows it.
        const QVariant d = One(db, QStringLiteral("SELECT disziplina FROM disciplina WHERE kod_disz = ?"), {disz});
        if (!d.isValid())
            throw EToolError(CourseBuild::tr("There is no discipline %1; \"uchebnik-admin course show\" lists them, "
                                             "\"discipline add\" makes one.")
                                 .arg(disz));
        discipline = d.toString();
        kod = NextCode(db, QStringLiteral("tema"), QStringLiteral("kod_tema"));
        Run(db, QStringLiteral("INSERT INTO tema (kod_tema, tema, kod_disz) VALUES (?, ?, ?)"), {kod, name, disz});
    });
    io.Out(CourseBuild::tr("Added topic %1 \"%2\" to discipline %3 \"%4\".\n").arg(kod).arg(name).arg(disz).arg(discipline));
    return kExitOk;
}

// Has to agree with the code list in the help texts of "kind list" and "kind add". Any code
// without a case of its own, zero and negative ones included, means a page.
QString KindMeaning(qint64 wid)
{
    switch (wid) {
    case 3:
        return CourseBuild::tr("lessons open in the reference window");
    case 5:
        return CourseBuild::tr("lessons play as video");
    case 6:
        return CourseBuild::tr("lessons play as sound");
    case 8:
        return CourseBuild::tr("lessons run as a test");
    default:
        return CourseBuild::tr("lessons open as pages");
    }
}

int RunKindList(const Args& a, const AdminIo& io)
{
    CommandStore s(a, db::StoreAccess::ReadOnly);
    // "wid IS NULL DESC" puts rows without a code first on either engine, since SQLite and
    // PostgreSQL place nulls differently by default. rowid decides between equal codes.
    QSqlQuery q = Run(s.Db(), QStringLiteral("SELECT wid, wid_dejat FROM wid ORDER BY wid IS NULL DESC, wid, rowid"));
    int n = 0;
    while (q.next()) {
        // A NULL code prints as an empty first column; as a number it reads as 0 and so is
        // described as a page.
        io.Out(QStringLiteral("%1\t%2\t%3\n").arg(q.value(0).toString(), q.value(1).toString(), KindMeaning(q.value(0).toLongLong())));
        ++n;
    }
    // The count goes to the error stream, so that the output stream carries nothing but the
    // tab-separated rows and can be piped into another program.
    io.Err(CourseBuild::tr("%n kinds\n", nullptr, n));
    return kExitOk;
}

// The caller must have a transaction open. On the server the lock joins the lookup and the insert,
// so two commands adding the same code cannot both find it free.
void InsertKind(QSqlDatabase& db, qint64 wid, const QString& name)
{
    LockForNewCode(db, QStringLiteral("wid"));
    if (One(db, QStringLiteral("SELECT wid FROM wid WHERE wid = ?"), {wid}).isValid())
        throw EToolError(CourseBuild::tr("Kind %1 exists already; \"uchebnik-admin kind list\" shows the kinds.").arg(wid));
    Run(db, QStringLiteral("INSERT INTO wid (wid, wid_dejat) VALUES (?, ?)"), {wid, name});
}

int RunKindAdd(const Args& a, const AdminIo& io)
{
    // Unlike the other adding commands, this one takes the code from the user, because the code
    // itself decides how the lessons open.
    const qint64 wid = Code(a.positional[1], QStringLiteral("WID"));
    const QString name = Name(a.positional[2], CourseBuild::tr("kind's name"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    InTransaction(db, [&] { InsertKind(db, wid, name); });
    io.Out(CourseBuild::tr("Added kind %1 \"%2\": its %3.\n").arg(wid).arg(name, KindMeaning(wid)));
    return kExitOk;
}

// Where a lesson's files go: inside the content root already, or copied under the folder
// named by the discipline's code.
struct Placement {
    // Relative to the content root, for example "4\a.htm".
    QString pathF;                     // as stored
    // Stays empty when the lesson already lies in the course; CopyAndInsert then writes only the
    // row and reports 0 copied files.
    QList<QPair<QString, QString>> copies; // from, to
};

// For the root /srv/course and discipline 4 this is /srv/course/4. The code is used instead of the
// name, so a discipline's name never has to be a valid file name.
QString DisciplineFolder(const QString& root, qint64 disz)
{
    return QDir(QFileInfo(root).absoluteFilePath()).filePath(QString::number(disz));
}

// Only plans the copy. Conflicts are found for all files before the first one is written, so a
// refusal at this stage leaves the disk untouched.
void AddCopy(Placement& p, const QString& from, const QString& to)
{
    if (QFileInfo::exists(to)) {
        // Lets several pages share a picture or style sheet: the second page finds the identical
        // file and uses it. A folder of that name, or a file with other content, is a conflict.
        if (QFileInfo(to).isFile() && SameContent(from, to))
            return; // the same file is there already
        throw EToolError(CourseBuild::tr("\"%1\" exists already with other content; rename the file, or add the one "
                                         "in the course folder. Nothing was changed")
                             .arg(Shown(to)));
    }
    p.copies.append({from, to});
}

// A store that refuses the rows (a server may do so as late as the commit): the files
// are put back as they were, and the message says so.
[[noreturn]] void RaiseUnchanged(const EDatabaseError& e)
{
    // Final full stops go, since the sentence around the reason adds its own. Callers must make
    // sure that the files are back, or will be while the exception unwinds, because the text
    // promises that nothing was changed.
    QString reason = e.Message();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw EDatabaseError(CourseBuild::tr("The store refused the change: %1. Nothing was changed").arg(reason));
}

// Copies first, then inserts, then keeps the files. In this order a committed row finds its files
// complete on disk. The opposite order could leave a lesson without its file when a copy fails.
int CopyAndInsert(const Placement& p, QSqlDatabase& db, const std::function<void()>& insert)
{
    FileJournal journal;
    for (const auto& c : p.copies)
        journal.Copy(c.first, c.second);
    try {
        // When this throws, the journal goes out of scope without Keep() and removes its copies.
        // Only database errors are reworded; others pass through, with the same clean-up.
        InTransaction(db, insert);
    } catch (const EDatabaseError& e) {
        RaiseUnchanged(e);
    }
    // Reached only after a successful commit.
    journal.Keep();
    return journal.copied();
}

int RunLessonAdd(const Args& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--topic")))
        throw EUsageError(CourseBuild::tr("The lesson's topic is missing: give --topic KOD (a kod_tema)."));
    if (!a.values.contains(QStringLiteral("--kind")))
        throw EUsageError(CourseBuild::tr("The lesson's kind is missing: give --kind WID (\"kind list\" shows them)."));
    const qint64 tema = Code(a.values.value(QStringLiteral("--topic")), QStringLiteral("--topic"));
    const qint64 wid = Code(a.values.value(QStringLiteral("--kind")), QStringLiteral("--kind"));
    // Tests need a question count and a whole folder, which this command does not handle, so they
    // are turned away before the store is opened.
    if (wid == kTest)
        throw EUsageError(CourseBuild::tr("A test is a folder of question pages: add it with \"test add\"."));
    const QString file = QFileInfo(a.positional[1]).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        throw EToolError(CourseBuild::tr("\"%1\" is not a file. Nothing was changed").arg(Shown(a.positional[1])));

    CommandStore s(a);
    QSqlDatabase db = s.Db();
    // The topic and the kind are looked up before the file is checked, so a wrong code is reported
    // without examining the file.
    const Topic topic = RequireTopic(db, tema);
    const QString kind = RequireKind(db, wid);
    // The empty QVariant stands for the question count, which a lesson of these kinds does not
    // have.
    RequireCheckPasses(file, int(wid), QVariant(), io);

    Placement p;
    const QString inside = InsideRoot(s.dir, file);
    if (!inside.isEmpty()) {
        // A file already in the course is not copied; its position under the root becomes the
        // stored path.
        p.pathF = CoursePath(inside);
    } else {
        const QString target = DisciplineFolder(s.dir, topic.discipline);
        QStringList outside;
        // Gives the page and the files that have to travel with it, and collects in outside the
        // names that lead out of its folder. Those could not keep their relative position under
        // the discipline's folder, so the lesson is refused.
        const QStringList files = CourseCheck::PageFiles(file, &outside);
        if (!outside.isEmpty())
            throw EToolError(CourseBuild::tr("\"%1\" names files outside its folder (%2); copy the whole course folder "
                                             "into %3 and add the page from there. Nothing was changed")
                                 .arg(Shown(file), outside.join(QStringLiteral(", ")), Shown(s.dir)));
        const QDir from = QFileInfo(file).absoluteDir();
        // Keeps each file's position relative to the page: for ~/lekcii/a.htm in discipline 4,
        // ~/lekcii/img/b.png goes to 4/img/b.png. The links inside the page then work without
        // being rewritten.
        for (const QString& f : files)
            AddCopy(p, f, QDir(target).filePath(from.relativeFilePath(f)));
        // The page itself lands directly in the discipline's folder, so its path is just code and
        // file name, such as "4\a.htm".
        p.pathF = CoursePath(QString::number(topic.discipline) + QLatin1Char('/') + QFileInfo(file).fileName());
    }
    qint64 nn = 0;
    const int copied = CopyAndInsert(p, db, [&] {
        // The number is chosen inside the transaction, after the files are copied, so the lock on
        // urok is not held during a long copy. The same number is written to nn and n_uroka.
        nn = NextLesson(db);
        Run(db, QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, path_f) VALUES (?, ?, ?, ?, ?, ?)"),
            {nn, nn, topic.kod, topic.discipline, wid, p.pathF});
    });
    // Says nothing when the file was inside the course or when all its files were already there
    // with the same content.
    if (copied > 0)
        io.Out(CourseBuild::tr("Copied %n file(s) into %1.\n", nullptr, copied).arg(Shown(DisciplineFolder(s.dir, topic.discipline))));
    io.Out(CourseBuild::tr("Added %1.\n").arg(LessonLine(nn, topic, kind, p.pathF)));
    return kExitOk;
}

int RunTestAdd(const Args& a, const AdminIo& io)
{
    if (!a.values.contains(QStringLiteral("--topic")))
        throw EUsageError(CourseBuild::tr("The test's topic is missing: give --topic KOD (a kod_tema)."));
    const qint64 tema = Code(a.values.value(QStringLiteral("--topic")), QStringLiteral("--topic"));
    // cleanPath drops a trailing slash. With "~/testy/pc/" the file name would otherwise be empty,
    // and the test's folder takes its name from it.
    const QString folder = QDir::cleanPath(QFileInfo(a.positional[1]).absoluteFilePath());
    if (!QFileInfo(folder).isDir())
        throw EToolError(CourseBuild::tr("\"%1\" is not a folder of question pages. Nothing was changed").arg(Shown(a.positional[1])));

    CommandStore s(a);
    QSqlDatabase db = s.Db();
    const Topic topic = RequireTopic(db, tema);
    // Kind 8 must exist in the wid table even though the user does not name it; the row also
    // supplies the name for the message.
    const QString kind = RequireKind(db, kTest);
    // This count is used three times: zero is refused, the check receives it as the expected
    // number of questions, and it is stored as kol_wo.
    const int pages = CourseCheck::QuestionPages(folder);
    if (pages == 0)
        throw EToolError(CourseBuild::tr("\"%1\" holds no question page 1.htm. Nothing was changed").arg(Shown(folder)));
    RequireCheckPasses(folder, kTest, pages, io);

    Placement p;
    const QString inside = InsideRoot(s.dir, folder);
    if (!inside.isEmpty()) {
        p.pathF = CoursePath(inside);
    } else {
        const QString target = QDir(DisciplineFolder(s.dir, topic.discipline)).filePath(QFileInfo(folder).fileName());
        // Stricter than for a page: an existing folder is refused even if its content is the same,
        // since merging two tests would mix pages that share names such as 1.htm.
        if (QFileInfo::exists(target))
            throw EToolError(CourseBuild::tr("\"%1\" exists already; rename the test folder. Nothing was changed").arg(Shown(target)));
        // Takes everything in the folder, including hidden files and subfolders, not just the
        // pages that are named by number. Only files are listed, so an empty subfolder is not
        // recreated.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            p.copies.append({f, QDir(target).filePath(QDir(folder).relativeFilePath(f))});
        }
        // The iterator promises no order; sorting makes the copying, and the file named in a
        // failure, the same on each run.
        std::sort(p.copies.begin(), p.copies.end());
        p.pathF = CoursePath(QString::number(topic.discipline) + QLatin1Char('/') + QFileInfo(folder).fileName());
    }
    qint64 nn = 0;
    const int copied = CopyAndInsert(p, db, [&] {
        nn = NextLesson(db);
        Run(db, QStringLiteral("INSERT INTO urok (nn, n_uroka, kod_tema, kod_disz, wid, path_f, kol_wo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {nn, nn, topic.kod, topic.discipline, kTest, p.pathF, pages});
    });
    if (copied > 0)
        io.Out(CourseBuild::tr("Copied %n file(s) into %1.\n", nullptr, copied).arg(Shown(DisciplineFolder(s.dir, topic.discipline))));
    io.Out(CourseBuild::tr("Added %1 with %n questions.\n", nullptr, pages).arg(LessonLine(nn, topic, kind, p.pathF)));
    return kExitOk;
}

// The local file or folder a Path_f names, as the program finds it.
QString LocalOf(const QString& root, const QString& pathF)
{
    // cleanPath removes "." parts and doubled slashes, so that two spellings of one place compare
    // equal in RunLessonRemove.
    return QDir::cleanPath(paths::LocalPath(QFileInfo(root).absoluteFilePath() + QLatin1Char('\\') + pathF));
}

int RunLessonRemove(const Args& a, const AdminIo& io)
{
    const qint64 nn = Code(a.positional[1], QStringLiteral("NN"));
    const bool force = a.flags.contains(QStringLiteral("--force"));
    const bool deleteFile = a.flags.contains(QStringLiteral("--delete-file"));
    CommandStore s(a);
    QSqlDatabase db = s.Db();
    // Read fully before anything is changed: the first next() shows that the lesson exists, the
    // second that it is the only one with this nn.
    QSqlQuery q = Run(db, QStringLiteral("SELECT n_uroka, path_f FROM urok WHERE nn = ?"), {nn});
    if (!q.next())
        throw EToolError(CourseBuild::tr("There is no lesson %1; \"uchebnik-admin course show\" lists the lessons.").arg(nn));
    // Both values are taken before the second next(), which moves off the row. n_uroka is kept
    // apart from nn because the journal refers to it and the two may differ; when it is NULL, the
    // count of journal rows is taken as 0.
    const QVariant nUroka = q.value(0);
    const QString pathF = q.value(1).toString();
    if (q.next())
        throw EToolError(CourseBuild::tr("Several lessons have nn %1; this tool removes one lesson at a time. Nothing was changed").arg(nn));
    // Ends the open read before the connection is used for further statements and the delete.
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
    // When deletion is asked for and the lesson has a path, exactly one of doomed and keptBecause
    // gets filled; the last message relies on that.
    QString keptBecause;
    if (deleteFile && !pathF.isEmpty()) {
        const QString local = LocalOf(s.dir, pathF);
        const QString inside = InsideRoot(s.dir, local);
        // Tested before inside, because InsideRoot is empty for a missing file too and would give
        // the wrong reason.
        if (!QFileInfo::exists(local))
            keptBecause = CourseBuild::tr("it does not exist");
        else if (inside.isEmpty())
            keptBecause = CourseBuild::tr("it lies outside the content root");
        else {
            QSqlQuery others = Run(db, QStringLiteral("SELECT nn, path_f FROM urok WHERE nn <> ? AND path_f IS NOT NULL"), {nn});
            QStringList sharing;
            while (others.next()) {
                const QString other = others.value(1).toString();
                if (other.isEmpty())
                    continue;
                const QString o = LocalOf(s.dir, other);
                // A lesson shares the file if it names the same path or something beneath it:
                // deleting the test folder 4/pc would also take 4/pc/1.htm. The added slash keeps
                // the neighbour 4/pc2 from matching.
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
        // Borrows a temporary file only for its unique name. It lies in the same folder as the
        // doomed file, so the move is a plain rename within one file system.
        QTemporaryFile reserve(QFileInfo(doomed).absolutePath() + QStringLiteral("/.uchebnik-removing-XXXXXX"));
        if (!reserve.open())
            throw EToolError(CourseBuild::tr("Cannot write in \"%1\": %2. Nothing was changed")
                                 .arg(Shown(QFileInfo(doomed).absolutePath()), reserve.errorString()));
        // The name is read while the file is open; then the file is removed, because a rename onto
        // an existing name would be refused.
        aside = reserve.fileName();
        reserve.close();
        reserve.remove();
        // The second form is tried when the first fails, as the lesson may be a file or a test
        // folder. If neither works, the store has not been touched yet.
        if (!QFile::rename(doomed, aside) && !QDir().rename(doomed, aside))
            throw EToolError(CourseBuild::tr("Cannot remove \"%1\"; check your rights there. Nothing was changed").arg(Shown(doomed)));
    }
    try {
        InTransaction(db, [&] { Run(db, QStringLiteral("DELETE FROM urok WHERE nn = ?"), {nn}); });
    } catch (const EDatabaseError& e) {
        // The file gets its old name back before the message claims that nothing was changed.
        if (!aside.isEmpty())
            QDir().rename(aside, doomed);
        RaiseUnchanged(e);
    } catch (...) {
        // Same restoration for errors that do not come from the store; these keep their own
        // message.
        if (!aside.isEmpty())
            QDir().rename(aside, doomed);
        throw;
    }
    io.Out(CourseBuild::tr("Removed lesson %1 (%2).\n").arg(nn).arg(pathF.isEmpty() ? CourseBuild::tr("no file") : pathF));
    if (rows > 0)
        io.Out(CourseBuild::tr("%n journal rows name it and no longer show in the journal window.\n", nullptr, int(rows)));
    if (!aside.isEmpty()) {
        // The commit has been made, so there is no way back from here. A failed deletion is only a
        // warning that names the leftover, and the command still counts as done.
        const bool gone = QFileInfo(aside).isDir() ? QDir(aside).removeRecursively() : QFile::remove(aside);
        if (gone)
            io.Out(CourseBuild::tr("Deleted %1.\n").arg(Shown(doomed)));
        else
            io.Warn(CourseBuild::tr("the lesson is removed, but \"%1\" (once %2) could not be deleted; delete it by hand.")
                        .arg(Shown(aside), Shown(doomed)));
    } else if (deleteFile && !pathF.isEmpty()) {
        // Reached when the file was not moved aside, so keptBecause holds the reason.
        io.Out(CourseBuild::tr("The file %1 stays: %2.\n").arg(pathF, keptBecause));
    }
    return kExitOk;
}

int RunCourseShow(const Args& a, const AdminIo& io)
{
    CommandStore s(a, db::StoreAccess::ReadOnly);
    const QSqlDatabase db = s.Db();
    QMap<qint64, QString> kinds;
    // Rows come in rowid order and only the first one for a code is kept, so a duplicate code
    // shows its earliest name.
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT wid, wid_dejat FROM wid ORDER BY rowid")); q.next();)
        if (!kinds.contains(q.value(0).toLongLong()))
            kinds.insert(q.value(0).toLongLong(), q.value(1).toString());
    // QMultiMap::values() returns the entry inserted last first. The queries for the three
    // multimaps therefore sort in descending order: lessons inserted as 3, 2, 1 are read back as
    // 1, 2, 3. Changing only one side would reverse the tree.
    QMultiMap<qint64, QString> lessonsOfTopic; // kod_tema -> line, in nn order
    {
        QSqlQuery q = Run(db, QStringLiteral("SELECT kod_tema, nn, wid, path_f, kol_wo FROM urok "
                                             "ORDER BY nn IS NULL, nn DESC, rowid DESC"));
        while (q.next()) {
            // Gaps in the data are printed, not hidden: a missing kind shows as "(no kind)", and a
            // code that wid does not know, such as 9, as "(kind 9?)".
            const QString kind = q.value(2).isNull() ? CourseBuild::tr("(no kind)")
                                                     : kinds.value(q.value(2).toLongLong(), CourseBuild::tr("(kind %1?)").arg(q.value(2).toString()));
            QString line = QStringLiteral("      %1  %2  %3").arg(q.value(1).toString(), kind,
                                                                 q.value(3).isNull() ? CourseBuild::tr("(no file)") : q.value(3).toString());
            if (q.value(2).toLongLong() == kTest)
                line += CourseBuild::tr(" (%n questions)", nullptr, q.value(4).toInt());
            lessonsOfTopic.insert(q.value(0).toLongLong(), line);
        }
    }
    QMultiMap<qint64, QPair<qint64, QString>> topicsOf; // kod_disz -> topic
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_disz, kod_tema, tema FROM tema "
                                                                  "ORDER BY kod_tema IS NULL, kod_tema DESC, rowid DESC")); q.next();)
        topicsOf.insert(q.value(0).toLongLong(), {q.value(1).toLongLong(), q.value(2).toString()});
    QMap<qint64, QString> disciplines;
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_disz, disziplina FROM disciplina ORDER BY rowid")); q.next();)
        if (!disciplines.contains(q.value(0).toLongLong()))
            disciplines.insert(q.value(0).toLongLong(), q.value(1).toString());
    QMultiMap<qint64, qint64> disciplinesOf; // kod_spec -> kod_disz
    // The disciplines that at least one speciality offers; whatever is not in it is listed at the
    // end.
    QSet<qint64> offered;
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_spec, kod_disz FROM spec_disc "
                                                                  "ORDER BY kod_disz IS NULL, kod_disz DESC, rowid DESC")); q.next();) {
        disciplinesOf.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        offered.insert(q.value(1).toLongLong());
    }
    // Prints one discipline with its topics and lessons. A discipline offered to two specialities
    // is printed in full under both, and a link to a missing one appears as "(discipline 7?)".
    const auto printDiscipline = [&](qint64 d) {
        io.Out(QStringLiteral("  %1 %2\n").arg(d).arg(disciplines.value(d, CourseBuild::tr("(discipline %1?)").arg(d))));
        for (const auto& t : topicsOf.values(d)) {
            io.Out(QStringLiteral("    %1 %2\n").arg(t.first).arg(t.second));
            for (const QString& l : lessonsOfTopic.values(t.first))
                io.Out(l + QLatin1Char('\n'));
        }
    };
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_spec, spec FROM spec "
                                                     "ORDER BY kod_spec IS NULL DESC, kod_spec, rowid")); q.next();) {
        io.Out(QStringLiteral("%1 %2\n").arg(q.value(0).toString(), q.value(1).toString()));
        QList<qint64> ds = disciplinesOf.values(q.value(0).toLongLong());
        for (qint64 d : ds)
            printDiscipline(d);
    }
    bool header = false;
    // Walks the map in ascending order of code, so disciplines that no link mentions still appear.
    // The header is printed only when the first of them turns up.
    for (auto it = disciplines.cbegin(); it != disciplines.cend(); ++it) {
        if (offered.contains(it.key()))
            continue;
        if (!header)
            io.Out(CourseBuild::tr("Offered to no speciality:\n"));
        header = true;
        printDiscipline(it.key());
    }
    return kExitOk;
}

} // namespace

// Opens no transaction of its own; the caller must hold one, as InsertKind requires. A code that
// exists already throws, and the caller's rollback then has to remove the kinds added before it.
QStringList AddDemoKinds(QSqlDatabase& db)
{
    const struct {
        int wid;
        const char* name;
    } kinds[] = {{1, "Лекция"}, {3, "Справочный материал"}, {5, "Видеоурок"}, {6, "Аудиоурок"}, {8, "Тест"}};
    for (const auto& k : kinds)
        InsertKind(db, k.wid, QString::fromUtf8(k.name));
    // The lines are built after all inserts have succeeded and are returned instead of printed,
    // which leaves the caller free to show them once its transaction is committed.
    QStringList done;
    for (const auto& k : kinds)
        done << CourseBuild::tr("Added kind %1 \"%2\": its %3.").arg(k.wid).arg(QString::fromUtf8(k.name), KindMeaning(k.wid));
    return done;
}

// The position names in each entry must match the indexes its handler reads: DIR is positional[0],
// then NAME, WID, FILE, FOLDER or NN. An option listed with the single values is read from
// a.values, a repeatable one from a.lists, which is why --spec stands in different places for
// "group add" and "discipline add".
QList<AdminCommand> CourseBuildCommands()
{
    const QString dir = QStringLiteral("DIR");
    // The closing true appears on the commands whose help lets --server take the place of DIR.
    // "lesson add", "test add" and "lesson remove" go without it, since they need the folder for
    // the files even when the rows are on a server.
    return {
        {QStringLiteral("course show"), QStringLiteral("course show DIR (--server CONNINFO for DIR)"),
         CourseBuild::tr("show the course: speciality > discipline > topic > lessons"),
         CourseBuild::tr("Prints the course tree of DIR: each speciality with its disciplines, their topics\n"
                         "and the topics' lessons (nn, kind, path), codes first. Disciplines offered to no\n"
                         "speciality follow at the end.\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: the course on that server database\n"
                         "\n"
                         "Example: uchebnik-admin course show /srv/course\n"),
         {kServerOption}, {}, {dir}, RunCourseShow, {}, true},
        {QStringLiteral("speciality add"), QStringLiteral("speciality add DIR NAME (--server CONNINFO for DIR)"), CourseBuild::tr("add a speciality"),
         CourseBuild::tr("Adds a speciality with the next free code (kod_spec) and prints the code.\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: add it to that server database\n"
                         "\n"
                         "Example: uchebnik-admin speciality add /srv/course \"Программное обеспечение\"\n"),
         {kServerOption}, {}, {dir, QStringLiteral("NAME")}, RunSpecialityAdd, {}, true},
        {QStringLiteral("group add"), QStringLiteral("group add DIR NAME --spec KOD (--server CONNINFO for DIR)"), CourseBuild::tr("add a group of a speciality"),
         CourseBuild::tr("Adds a group with the next free code (kod_gruppa) to the speciality KOD.\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: add it to that server database\n"
                         "\n"
                         "Example: uchebnik-admin group add /srv/course ПО-21 --spec 1\n"),
         {QStringLiteral("--spec"), kServerOption}, {}, {dir, QStringLiteral("NAME")}, RunGroupAdd, {}, true},
        {QStringLiteral("discipline add"), QStringLiteral("discipline add DIR NAME --spec KOD [--spec KOD ...] (--server CONNINFO for DIR)"),
         CourseBuild::tr("add a discipline for specialities"),
         CourseBuild::tr("Adds a discipline with the next free code (kod_disz), offered to every speciality\n"
                         "given with --spec (at least one).\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: add it to that server database\n"
                         "\n"
                         "Example: uchebnik-admin discipline add /srv/course Информатика --spec 1 --spec 2\n"),
         {kServerOption}, {}, {dir, QStringLiteral("NAME")}, RunDisciplineAdd, {QStringLiteral("--spec")}, true},
        {QStringLiteral("topic add"), QStringLiteral("topic add DIR --discipline KOD NAME (--server CONNINFO for DIR)"), CourseBuild::tr("add a topic to a discipline"),
         CourseBuild::tr("Adds a topic with the next free code (kod_tema) to the discipline KOD.\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: add it to that server database\n"
                         "\n"
                         "Example: uchebnik-admin topic add /srv/course --discipline 1 \"Устройство компьютера\"\n"),
         {QStringLiteral("--discipline"), kServerOption}, {}, {dir, QStringLiteral("NAME")}, RunTopicAdd, {}, true},
        {QStringLiteral("kind list"), QStringLiteral("kind list DIR (--server CONNINFO for DIR)"), CourseBuild::tr("list the lesson kinds"),
         CourseBuild::tr("Lists the lesson kinds (table wid), tab-separated: code, name and how the textbook\n"
                         "opens its lessons (3 reference window, 5 video, 6 sound, 8 test, others a page).\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: the kinds of that server database\n"
                         "\n"
                         "Example: uchebnik-admin kind list /srv/course\n"),
         {kServerOption}, {}, {dir}, RunKindList, {}, true},
        {QStringLiteral("kind add"), QStringLiteral("kind add DIR WID NAME (--server CONNINFO for DIR)"), CourseBuild::tr("add a lesson kind"),
         CourseBuild::tr("Adds the lesson kind WID. The code decides how its lessons open: 3 in the\n"
                         "reference window, 5 as video, 6 as sound, 8 as a test, any other as a page.\n"
                         "\n"
                         "  --server CONNINFO  in place of DIR: add it to that server database\n"
                         "\n"
                         "Example: uchebnik-admin kind add /srv/course 2 Иллюстрация\n"),
         {kServerOption}, {}, {dir, QStringLiteral("WID"), QStringLiteral("NAME")}, RunKindAdd, {}, true},
        {QStringLiteral("lesson add"), QStringLiteral("lesson add DIR --topic KOD --kind WID FILE [--server CONNINFO]"),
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
         {QStringLiteral("--topic"), QStringLiteral("--kind"), kServerOption}, {}, {dir, QStringLiteral("FILE")}, RunLessonAdd},
        {QStringLiteral("test add"), QStringLiteral("test add DIR --topic KOD FOLDER [--server CONNINFO]"), CourseBuild::tr("add a test from a folder of question pages"),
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
         {QStringLiteral("--topic"), kServerOption}, {}, {dir, QStringLiteral("FOLDER")}, RunTestAdd},
        {QStringLiteral("lesson remove"), QStringLiteral("lesson remove DIR NN [--force] [--delete-file] [--server CONNINFO]"),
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
         {kServerOption}, {QStringLiteral("--force"), QStringLiteral("--delete-file")}, {dir, QStringLiteral("NN")}, RunLessonRemove},
    };
}
