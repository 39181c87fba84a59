#pragma once

#include "command/AdminCommand.h"

#include <QCoreApplication>
#include <QString>

// Who may write a workstation store: the textbook of every student writes visits and
// grades into it, and SQLite makes its journal in the store's folder, so both must be
// writable by the students' accounts.
class WriteAccess {
    Q_DECLARE_TR_FUNCTIONS(WriteAccess)

public:
    // Raises EUsageError when there is no Unix group `name`.
    static void RequireGroup(const QString& name);
    // Gives `group` write access to the folder (new files there get its group) and the store.
    static void Grant(const QString& dir, const QString& storeFile, const QString& group);
    // What a command that made a workstation store says about it; `group` as granted, or empty.
    static QString Note(const QString& dir, const QString& storeFile, const QString& group);
    // What a command that put the rows on a server says about the folder.
    static QString ServerNote(const QString& dir);
    // The check's warning when the folder or the store can be written by its owner only,
    // with the commands that let `group` (the folder's group when empty) write; empty when
    // students can write both.
    static QString OwnerOnly(const QString& dir, const QString& storeFile, const QString& group);
};

// --unix-group NAME: the group of the students' accounts, given write access to a new
// workstation store.
inline const QString kUnixGroupOption = QStringLiteral("--unix-group");

// The command's --unix-group, checked before anything is made (empty when not given);
// refused with --server, where the students write through the server.
QString UnixGroup(const AdminArgs& a);

// After a workstation store was made: grants the group its rights and says who must write.
void SayWhoWrites(const QString& dir, const QString& storeFile, const QString& group, const AdminIo& io);
