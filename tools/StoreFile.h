#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The course store of a folder as the administration tool opens and creates it.

// The store file of a folder, where the textbook looks for it.
QString StoreFileOf(const QString& dir);

// An open connection to a store, released when the handle goes. Queries on it must be
// gone before the handle is.
class StoreHandle {
public:
    StoreHandle(const QString& file, bool create);
    ~StoreHandle();
    StoreHandle(const StoreHandle&) = delete;
    StoreHandle& operator=(const StoreHandle&) = delete;

    QSqlDatabase Db() const;
    const QString& File() const { return file_; }
    void Close();

private:
    QString file_;
    QString connection_;
};

// Opens the store of an existing course folder; raises EToolError saying how to make one
// when there is none, or when it lacks course tables.
class CourseStore : public StoreHandle {
public:
    explicit CourseStore(const QString& dir);
};

// Raises EToolError when `dir` already holds a store (or the leftovers of one) that a new
// store would replace.
void EnsureNoStore(const QString& dir);

// A new store built under a temporary name in the target folder, with the schema. It
// appears under its real name only through Commit (a rename that never replaces an
// existing store), so a failure leaves no store behind, and no half-written one.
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

    QString final_;
    QString temp_;
    std::unique_ptr<StoreHandle> handle_;
    bool committed_ = false;
};

// Creates an empty store with the schema in `dir` (made when missing); returns its path.
QString CreateEmptyStore(const QString& dir);

// Removes temporary stores of this process on SIGINT, SIGTERM and SIGHUP (the command-line
// program installs it; tests do not).
void InstallTemporaryCleanup();
