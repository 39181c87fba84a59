#pragma once

#include "command/AdminCommand.h"
#include "command/NewCode.h"
#include "command/StoreFile.h"
#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

// The texts of the commands that build a course without SQL: specialities, groups,
// disciplines, topics, kinds and lessons, each all-or-nothing, with codes chosen by the tool.
class CourseBuild {
    Q_DECLARE_TR_FUNCTIONS(CourseBuild)
};

// Fills table wid with the demo course's lesson kinds (1, 3, 5, 6, 8) in the caller's
// transaction (a new store's); returns what it did, a line per kind.
QStringList AddDemoKinds(QSqlDatabase& db);

// What the course-building commands share.
namespace build {

inline constexpr int kTest = 8;

// A course path as the store keeps it: relative, "\" separated.
QString CoursePath(const QString& relative);

[[noreturn]] void Raise(const QSqlQuery& q);
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
QVariant One(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});

qint64 Code(const QString& text, const QString& what);
QString Name(const QString& text, const QString& what);

// One transaction around `work`; rolled back when it throws.
template <typename F>
void InTransaction(QSqlDatabase& db, F&& work)
{
    if (!db.transaction())
        throw EDatabaseError(db::EngineText(db.lastError()));
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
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
    explicit CommandStore(const AdminArgs& a, db::StoreAccess access = db::StoreAccess::Write)
        : dir(a.positional[0]), store(dir, a.values.value(kServerOption), access)
    {
    }
    QSqlDatabase Db() const { return store.Db(); }
    QString dir;
    CourseStore store;
};

bool SameContent(const QString& a, const QString& b);

// The path of `file` relative to the content root when it lies inside, else empty.
QString InsideRoot(const QString& root, const QString& file);

struct Topic {
    qint64 kod = 0;
    QString name;
    qint64 discipline = 0;
    QString disciplineName;
};

Topic RequireTopic(const QSqlDatabase& db, qint64 kod);
QString RequireKind(const QSqlDatabase& db, qint64 wid);

// The store as a command line names it: DIR, or --server "CONNINFO".
QString StoreArgument(const AdminArgs& a);

// Refuses a new lesson of kind `wid` whose list text another lesson of the topic shows:
// the lesson list would open that one for both.
void RequireOwnListText(const QSqlDatabase& db, const Topic& t, qint64 wid, const QString& kind, const QString& store);
// Refuses a topic named as another of the discipline, a discipline named as another of
// one of the specialities.
void RequireNewTopicName(const QSqlDatabase& db, qint64 disz, const QString& discipline, const QString& name);
void RequireNewDisciplineName(const QSqlDatabase& db, const QList<qint64>& specs, const QString& name);
void RequireSpeciality(const QSqlDatabase& db, qint64 kod);

// The next lesson number: above every nn, n_uroka and journal row.
qint64 NextLesson(const QSqlDatabase& db);

// Refuses a file the check finds errors in; prints its warnings.
void RequireCheckPasses(const QString& local, int wid, const QVariant& kolWo, const AdminIo& io);

QString LessonLine(qint64 nn, const Topic& t, const QString& kind, const QString& path);

// How the textbook opens the lessons of kind `wid`.
QString KindMeaning(qint64 wid);
void InsertKind(QSqlDatabase& db, qint64 wid, const QString& name);

// Where a lesson's files go: inside the content root already, or copied under the folder
// named by the discipline's code.
struct Placement {
    QString pathF;                         // as stored
    QList<QPair<QString, QString>> copies; // from, to
};

QString DisciplineFolder(const QString& root, qint64 disz);
void AddCopy(Placement& p, const QString& from, const QString& to);

// A store that refuses the rows (a server may do so as late as the commit): the files
// are put back as they were, and the message says so.
[[noreturn]] void RaiseUnchanged(const EDatabaseError& e);

// Copies the placement's files, then runs `insert` in one transaction; the copies are
// removed again when it fails. Returns the number of files copied.
int CopyAndInsert(const Placement& p, QSqlDatabase& db, const std::function<void()>& insert);

// The local file or folder a Path_f names, as the program finds it.
QString LocalOf(const QString& root, const QString& pathF);

} // namespace build
