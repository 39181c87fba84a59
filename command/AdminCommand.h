#pragma once

#include "data/Session.h"
#include "command/AdminIo.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The texts of the dispatcher and of the commands that share its wording.
class AdminTool {
    Q_DECLARE_TR_FUNCTIONS(AdminTool)
};

// Exit codes of uchebnik-admin.
enum AdminExit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// A parsed command line of one command.
struct AdminArgs {
    QStringList positional;
    QMap<QString, QString> values;     // options given once
    QMap<QString, QStringList> lists;  // repeatable options, in the order given
    QSet<QString> flags;
};

// One command of uchebnik-admin as the dispatcher lists, parses and runs it.
struct AdminCommand {
    QString name;      // "students add"
    QString usage;     // after the program name
    QString summary;   // one line for the overview
    QString help;      // the command's own help, after its usage line
    QStringList valueOptions;
    QStringList flagOptions;
    QStringList arguments; // names of the positional arguments
    std::function<int(const AdminArgs&, const AdminIo&)> run;
    QStringList listOptions = {}; // options that may be given several times
    // A command that touches no file takes --server CONNINFO in place of its first
    // argument DIR (the dispatcher leaves positional[0] empty then).
    bool serverReplacesDir = false;
    QStringList optionalArguments = {}; // positional arguments that may follow, in order
};

// --server CONNINFO: the rows of a command are on a classroom server (a libpq connection
// string or URI) instead of in DIR/uchebnik.sqlite.
inline const QString kServerOption = QStringLiteral("--server");

class CourseStore;
// The store a command works on: the file of its DIR (first argument), or the server that
// --server names. Raises EToolError with what to do when there is none.
// ReadOnly for the commands that only read a workstation store.
std::unique_ptr<CourseStore> StoreFor(const AdminArgs& a, db::StoreAccess access = db::StoreAccess::Write);

// A path as a person reads it in a message.
QString Shown(const QString& path);

// An argument that must be a whole number; EUsageError names `what` otherwise.
int WholeNumber(const QString& text, const QString& what);

void PrintWarnings(const AdminIo& io, const QStringList& warnings);
