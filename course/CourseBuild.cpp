/*
 * Holds the steps shared by the commands that build a course: reading arguments, refusing what
 * would clash or be unusable, choosing codes, and placing files together with their rows. The
 * Require functions raise an error before a change is made, and their messages say how to go on.
 * AddCopy collects the files a lesson needs in a Placement, and CopyAndInsert then copies them and
 * runs the inserts in one transaction, so that files and rows succeed or fail together. Functions
 * that choose or test a new code take a lock first and belong inside the transaction that inserts
 * the row.
 */
#include "course/CourseBuild.h"

#include "core/CourseFile.h"

#include "course/FileJournal.h"
#include "command/ListTexts.h"
#include "command/NameRules.h"

#include "core/Paths.h"
#include "data/Engine.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "course/CourseCheck.h"
#include "course/MediaProbe.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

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

namespace build {

// A course path as the store keeps it: relative, "\" separated.
QString CoursePath(const QString& relative)
{
    QString p = relative;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

void Raise(const QSqlQuery& q)
{
    db::Raise(q);
}

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return db::Exec(db, sql, binds);
}

// Gives the first column of the first row. No row gives an invalid QVariant, which is how the
// Require functions below tell that something does not exist.
QVariant One(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = Run(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

qint64 Code(const QString& text, const QString& what)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Empty text, trailing letters as in "12a" and numbers beyond 64 bits all clear ok. Zero and
    // negative numbers pass, so whether the code exists is for the caller to test.
    if (!ok)
        throw EUsageError(CourseBuild::tr("%1 must be a whole number, not \"%2\".").arg(what, text));
    return n;
}

QString Name(const QString& text, const QString& what)
{
    // Trimming serves the test only; a name that passes is returned with its spaces as given.
    if (text.trimmed().isEmpty())
        throw EUsageError(CourseBuild::tr("The %1 is empty; give it as it is to be shown.").arg(what));
    NameRules::RequirePrintable(text, what);
    return text;
}

// Both opened by the rule for course files: a FIFO or device in either place is not the
// same content, and is never waited for.
bool SameContent(const QString& a, const QString& b)
{
    try {
        const coursefile::Opened fa = coursefile::Open(a, QStringLiteral("the file"));
        const coursefile::Opened fb = coursefile::Open(b, QStringLiteral("the file"));
        // Files of different length are told apart without reading them.
        if (fa.size != fb.size)
            return false;
        // Reads up to 1 MiB at a time, so that long videos are not held in memory. Two empty files
        // are equal without a single read.
        for (qint64 left = fa.size; left > 0;) {
            const QByteArray chunk = fa.file->read(qMin<qint64>(left, 1 << 20));
            // An empty chunk while bytes are still due means that the read failed or the file
            // shrank. Treating it as a difference also keeps the loop from running forever.
            if (chunk.isEmpty() || chunk != fb.file->read(chunk.size()))
                return false;
            left -= chunk.size();
        }
        return true;
    } catch (const ECourseFileError&) {
        // A file that cannot be opened counts as different, so AddCopy refuses the target instead
        // of taking it for the same file.
        return false;
    }
}

// The path of `file` relative to the content root when it lies inside, else empty.
QString InsideRoot(const QString& root, const QString& file)
{
    // Both paths have their links resolved, so a link inside the root that leads out of it does
    // not count as inside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty())
        return QString();
    const QString rel = QDir(canonicalRoot).relativeFilePath(canonical);
    // The root itself gives "." and is treated as not inside, since it names no file of the
    // course. The path returned otherwise still has "/" separators; CoursePath turns them into the
    // stored form.
    if (rel == QLatin1String(".") || rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")))
        return QString();
    return rel;
}

Topic RequireTopic(const QSqlDatabase& db, qint64 kod)
{
    // The join makes a topic whose discipline row is missing count as no topic, so callers can
    // rely on both names being there.
    QSqlQuery q = Run(db, QStringLiteral("SELECT t.kod_tema, t.tema, t.kod_disz, d.disziplina FROM tema t, disciplina d "
                                         "WHERE t.kod_tema = ? AND d.kod_disz = t.kod_disz"),
                      {kod});
    if (!q.next())
        throw EToolError(CourseBuild::tr("There is no topic %1 of an existing discipline; \"uchebnik-admin course "
                                         "show\" lists the topics, \"topic add\" makes one.")
                             .arg(kod));
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()};
}

QString RequireKind(const QSqlDatabase& db, qint64 wid)
{
    const QVariant name = One(db, QStringLiteral("SELECT wid_dejat FROM wid WHERE wid = ?"), {wid});
    if (!name.isValid())
        throw EToolError(CourseBuild::tr("There is no lesson kind %1; \"uchebnik-admin kind list\" shows the kinds, "
                                         "\"kind add\" makes one.")
                             .arg(wid));
    return name.toString();
}

QString StoreArgument(const AdminArgs& a)
{
    // An empty server value counts as not given. The positional argument is read only in that
    // case, so a command that takes no DIR can still name its server.
    const QString server = a.values.value(kServerOption);
    if (!server.isEmpty())
        return QStringLiteral("--server \"%1\"").arg(server);
    return Shown(a.positional[0]);
}

void RequireOwnListText(const QSqlDatabase& db, const Topic& t, qint64 wid, const QString& kind, const QString& store)
{
    // The comparison is by the kind's name and not its number: two kinds with different numbers
    // but the same name clash as well, because the list shows only the name. The lowest rowid is
    // taken so that the message names one definite lesson.
    const QVariant other = One(db, QStringLiteral("SELECT u.nn FROM urok u, wid w WHERE u.kod_tema = ? AND w.wid = u.wid "
                                                  "AND w.wid_dejat = ? ORDER BY u.rowid"),
                               {t.kod, kind});
    if (!other.isValid())
        return;
    throw EToolError(CourseBuild::tr("Topic %1 \"%2\" has lesson %3 listed as \"%4\" already: the lesson list would "
                                     "show both as \"%4\" and open lesson %3 for either. To tell them apart, %5. "
                                     "Nothing was changed")
                         .arg(t.kod)
                         .arg(t.name)
                         .arg(other.toLongLong())
                         .arg(kind, ListTexts::LessonFix(db, wid, kind, store)));
}

void RequireNewTopicName(const QSqlDatabase& db, qint64 disz, const QString& discipline, const QString& name)
{
    // The name has to be unique within its discipline only; the same topic name under another
    // discipline is accepted.
    const QVariant other = One(db, QStringLiteral("SELECT kod_tema FROM tema WHERE kod_disz = ? AND tema = ? ORDER BY rowid"),
                               {disz, name});
    if (other.isValid())
        throw EToolError(CourseBuild::tr("Discipline %1 \"%2\" has topic %3 \"%4\" already: the topic list would open "
                                         "topic %3 for both; give the new topic another name. Nothing was changed")
                             .arg(disz)
                             .arg(discipline)
                             .arg(other.toLongLong())
                             .arg(name));
}

void RequireNewDisciplineName(const QSqlDatabase& db, const QList<qint64>& specs, const QString& name)
{
    // A discipline can belong to several specialities, so the name is looked up in each one given,
    // and the first clash ends the search. An empty list passes.
    for (qint64 spec : specs) {
        QSqlQuery q = Run(db, QStringLiteral("SELECT d.kod_disz, s.spec FROM spec_disc sd, disciplina d, spec s "
                                             "WHERE sd.kod_spec = ? AND d.kod_disz = sd.kod_disz AND s.kod_spec = sd.kod_spec "
                                             "AND d.disziplina = ? ORDER BY d.rowid"),
                          {spec, name});
        if (q.next())
            throw EToolError(CourseBuild::tr("Speciality %1 \"%2\" has discipline %3 \"%4\" already: the discipline "
                                             "list would open discipline %3 for both; give the new discipline another "
                                             "name. Nothing was changed")
                                 .arg(spec)
                                 .arg(q.value(1).toString())
                                 .arg(q.value(0).toLongLong())
                                 .arg(name));
    }
}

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
    // The lock comes before the maxima are read; otherwise two commands could read the same
    // maximum and choose the same number.
    LockForNewCode(db, QStringLiteral("urok"));
    const qint64 a = One(db, QStringLiteral("SELECT coalesce(max(nn), 0) FROM urok")).toLongLong();
    const qint64 b = One(db, QStringLiteral("SELECT coalesce(max(n_uroka), 0) FROM urok")).toLongLong();
    const qint64 c = One(db, QStringLiteral("SELECT coalesce(max(nn_uroka), 0) FROM jurnal")).toLongLong();
    // With nn up to 12, n_uroka up to 10 and journal rows up to 15 the next number is 16. In an
    // empty store the three zeros give 1.
    return std::max({a, b, c}) + 1;
}

// Refuses a file the check finds errors in; prints its warnings.
void RequireCheckPasses(const QString& local, int wid, const QVariant& kolWo, const AdminIo& io)
{
    MediaProbe probe(MediaProbe::DefaultCacheFile());
    const QList<CheckProblem> problems = CourseCheck::CheckFile(local, wid, kolWo, probe);
    // Saved before the verdict, so that the probe's results are kept for the next attempt even
    // when the file is refused.
    probe.Save();
    QStringList errors;
    for (const CheckProblem& p : problems) {
        if (p.isError()) {
            QString m = p.message;
            // The messages are joined with "; " and followed by a period of the sentence around
            // them, so their own final periods would be doubled.
            while (m.endsWith(QLatin1Char('.')))
                m.chop(1);
            errors << m;
        }
        else
            io.Warn(p.message);
    }
    // Raised after the loop, so that one message lists all the errors and the warnings have been
    // printed too.
    if (!errors.isEmpty())
        throw EToolError(CourseBuild::tr("\"%1\" is refused: %2. Nothing was changed")
                             .arg(Shown(local), errors.join(QStringLiteral("; "))));
}

QString LessonLine(qint64 nn, const Topic& t, const QString& kind, const QString& path)
{
    // The four texts are filled in by one call, so a "%2" inside a name or path is not taken for a
    // placeholder.
    return CourseBuild::tr("lesson %1 (%2 \u203a %3 \u203a %4) %5").arg(nn).arg(t.disciplineName, t.name, kind, path);
}

// The texts are parts of a sentence, which is why they begin in lower case; AddDemoKinds puts them
// after "its". A number without a case of its own, such as 1, opens as pages.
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

void InsertKind(QSqlDatabase& db, qint64 wid, const QString& name)
{
    // Locked before the test below, so that no other writer can add the same number between the
    // test and the insert.
    LockForNewCode(db, QStringLiteral("wid"));
    if (One(db, QStringLiteral("SELECT wid FROM wid WHERE wid = ?"), {wid}).isValid())
        throw EToolError(CourseBuild::tr("Kind %1 exists already; \"uchebnik-admin kind list\" shows the kinds.").arg(wid));
    Run(db, QStringLiteral("INSERT INTO wid (wid, wid_dejat) VALUES (?, ?)"), {wid, name});
}

QString DisciplineFolder(const QString& root, qint64 disz)
{
    // For the root /srv/course and discipline 12 this is /srv/course/12. The path is only built;
    // the folder may not exist yet.
    return QDir(QFileInfo(root).absoluteFilePath()).filePath(QString::number(disz));
}

void AddCopy(Placement& p, const QString& from, const QString& to)
{
    // Nothing is copied here. A target with the same content needs no entry, so a command can be
    // repeated with a file that is already in place, while a folder or other content under that
    // name is refused rather than overwritten.
    if (QFileInfo::exists(to)) {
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
void RaiseUnchanged(const EDatabaseError& e)
{
    // The reason is placed inside a sentence that goes on with its own period, so the final ones
    // are removed.
    QString reason = e.Message();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw EDatabaseError(CourseBuild::tr("The store refused the change: %1. Nothing was changed").arg(reason));
}

int CopyAndInsert(const Placement& p, QSqlDatabase& db, const std::function<void()>& insert)
{
    // Declared outside the try block so that it outlives the transaction: when an exception leaves
    // this function before Keep, the journal's destruction takes the copies back.
    FileJournal journal;
    // Files go first, so that a committed row does not name a file still to be copied. A copy that
    // fails ends the function before the store is touched.
    for (const auto& c : p.copies)
        journal.Copy(c.first, c.second);
    try {
        InTransaction(db, insert);
    } catch (const EDatabaseError& e) {
        // Only errors of the store are reworded; other exceptions from the insert pass through as
        // they are, and the copies are undone for them as well.
        RaiseUnchanged(e);
    }
    // Must follow the commit. If it came earlier, a refused commit would leave files behind that
    // no row names.
    journal.Keep();
    return journal.copied();
}

// The local file or folder a Path_f names, as the program finds it.
QString LocalOf(const QString& root, const QString& pathF)
{
    // "5\a.htm" under /srv/course is joined with "\" and becomes /srv/course/5/a.htm, with the
    // letter case found on the disk. Cleaning afterwards removes a trailing separator and resolves
    // "..", so that results can be compared as text.
    return QDir::cleanPath(paths::LocalPath(QFileInfo(root).absoluteFilePath() + QLatin1Char('\\') + pathF));
}

} // namespace build

using namespace build;

QStringList AddDemoKinds(QSqlDatabase& db)
{
    const struct {
        int wid;
        const char* name;
    } kinds[] = {{1, "Лекция"}, {3, "Справочный материал"}, {5, "Видеоурок"}, {6, "Аудиоурок"}, {8, "Тест"}};
    // A number that is already taken raises from InsertKind in the middle of the loop; the
    // caller's transaction has to undo the kinds inserted before it.
    for (const auto& k : kinds)
        InsertKind(db, k.wid, QString::fromUtf8(k.name));
    QStringList done;
    // The report is put together after the last insert, so lines are returned only when the whole
    // set went in.
    for (const auto& k : kinds)
        done << CourseBuild::tr("Added kind %1 \"%2\": its %3.").arg(k.wid).arg(QString::fromUtf8(k.name), KindMeaning(k.wid));
    return done;
}
