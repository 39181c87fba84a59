#pragma once

#include "data/Session.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class StoreFile {
    Q_DECLARE_TR_FUNCTIONS(StoreFile)
};

// The course store of a folder as the administration tool opens and creates it.

// The store file of a folder, where the textbook looks for it.
QString StoreFileOf(const QString& dir);

// An open connection to a store, released when the handle goes. Queries on it must be
// gone before the handle is.
class StoreHandle {
public:
    StoreHandle(const QString& file, db::StoreAccess access);
    StoreHandle(const QString& file, bool create)
        : StoreHandle(file, create ? db::StoreAccess::Create : db::StoreAccess::Write) {}
    // A server database named by a libpq connection string or URI (--server).
    static std::unique_ptr<StoreHandle> Server(const QString& conninfo);
    ~StoreHandle();
    StoreHandle(const StoreHandle&) = delete;
    StoreHandle& operator=(const StoreHandle&) = delete;

    QSqlDatabase Db() const;
    const QString& File() const { return file_; }
    void Close();

private:
    StoreHandle() = default;
    QString file_; // the store file, or the server's address for messages
    QString connection_;
};

// Opens the store of an existing course folder; raises EToolError saying how to make one
// when there is none, or when it lacks course tables.
class CourseStore {
public:
    explicit CourseStore(const QString& dir);
    // The course store of a command: DIR's file, or the server when `server` is given.
    // ReadOnly for the commands that only read: the file is never changed.
    CourseStore(const QString& dir, const QString& server, db::StoreAccess access = db::StoreAccess::Write);
    QSqlDatabase Db() const { return handle_->Db(); }
    const QString& File() const { return handle_->File(); }

private:
    std::unique_ptr<StoreHandle> handle_;
};



// Raises EToolError when `dir` already holds a store (or the leftovers of one) that a new
// store would replace.
void EnsureNoStore(const QString& dir);

// A new store built under a temporary name in the target folder, with the schema. It
// appears under its real name only through Commit (a rename that never replaces an
// existing store), so a failure leaves no store behind, and no half-written one. The
// temporary stores that killed imports left in the folder are removed first; those of
// imports still running are locked by them and left alone.
class NewStore {
public:
    explicit NewStore(const QString& dir);
    ~NewStore();
    NewStore(const NewStore&) = delete;
    NewStore& operator=(const NewStore&) = delete;

    QSqlDatabase Db() const { return handle_->Db(); }
    const QString& FinalPath() const { return final_; }
    // Closes the store and gives it its real name; returns that name.
    QString Commit();

private:
    void Discard();
    void ReleaseLock();

    QString final_;
    QString temp_;
    std::unique_ptr<StoreHandle> handle_;
    bool committed_ = false;
    int lockFd_ = -1; // flock held while the temporary store is in use
};

// Creates an empty store with the schema in `dir` (made when missing); returns its path.
QString CreateEmptyStore(const QString& dir);

// Removes temporary stores of this process on SIGINT, SIGTERM and SIGHUP (the command-line
// program installs it; tests do not).
void InstallTemporaryCleanup();

// A new course store being filled: DIR's file (under a temporary name until Commit) or an
// empty server database (--server; one with any course table is refused, as is one that
// does not fold Cyrillic case). The schema is made at once; the rows the caller writes go
// in one transaction with it on the server, in one transaction after it in a file. On the
// server the role uchebnik_student gets its rights. Without Commit nothing stays.
class StoreBuilder {
public:
    // `withSalt` false leaves the meta table empty for a copy that brings its own.
    StoreBuilder(const QString& dir, const QString& server, bool withSalt = true);
    ~StoreBuilder();
    StoreBuilder(const StoreBuilder&) = delete;
    StoreBuilder& operator=(const StoreBuilder&) = delete;

    QSqlDatabase Db() const;
    bool IsServer() const { return server_ != nullptr; }
    // Commits; returns where the store is (the file, or the server's address).
    QString Commit();

private:
    std::unique_ptr<NewStore> file_;
    std::unique_ptr<StoreHandle> server_;
    bool committed_ = false;
};
