#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
class QSqlQuery;

// The alias registry: aliases are sections of an INI-style alias file found at
// $UCHEBNIK_ALIASES, else $XDG_CONFIG_HOME/uchebnik/aliases.ini (~/.config when unset),
// else /etc/xdg/uchebnik/aliases.ini. A section's parameter lines are kept in file order,
// except that the PATH line comes first, as a folder alias lists it.
namespace aliases {
QString AliasFile();
// Parameter lines ("NAME=value") of the alias, PATH first; blanks around "=" are
// dropped, comment (";", "#") and blank lines skipped. Raises EDatabaseError naming the
// file when the file is missing or unreadable, the alias is not in it, or one of the
// alias's lines is no parameter (the line's number is named too).
QStringList Params(const QString& alias);
// The alias's parameter lines in the text of an alias file named `file` (for messages).
QStringList ParseParams(const QString& text, const QString& alias, const QString& file);
// An alias file holds a few lines: a larger file, or one that is not a regular file, is an
// error naming it.
inline constexpr qint64 MaxFileBytes = 1024 * 1024;
// The alias's PATH value (first line less five characters, as the sign-in takes it).
QString ContentRootOf(const QString& alias);
}

// A database session, as the windows name it; `Session` is the default one.
class TSession {
public:
    explicit TSession(QString name = QStringLiteral("Default")) : SessionName(std::move(name)) {}
    QString SessionName;
    // Fills `list` with the alias's parameter lines, replacing what it held.
    void GetAliasParams(const QString& alias, QStringList& list) const;
};

namespace db {
// A classroom server named by a libpq connection string or URI ("host=classroom
// dbname=uchebnik", "postgresql://classroom/uchebnik", "service=uchebnik"). Secrets stay in
// libpq's own files, so a string that holds a password is refused.
struct ServerAddress {
    QMap<QString, QString> options; // libpq keyword -> value, only those given
    QString Shown() const;          // where it leads, for messages; never a secret
};
// Parses and checks `conninfo`; `source` names where it came from in the errors
// ("the SERVER= parameter of alias ZUR_MELA in /etc/...").
ServerAddress ParseServer(const QString& conninfo, const QString& source);
// Who connects: the textbook's statements are bounded by the server too (statement_timeout);
// the tools' long statements are not.
enum class ServerUse { Tool, Textbook };
// Opens a server store directly (tools, tests); raises EDatabaseError with libpq's reason.
// Every connection has a bounded connect (connect_timeout, unless the string sets its own),
// TCP keepalives and tcp_user_timeout, so a server that went away is noticed.
QSqlDatabase OpenServer(const QString& conninfo, const QString& connectionName, const QString& source,
                        ServerUse use = ServerUse::Tool);
// The password file libpq reads (PGPASSFILE, else ~/.pgpass) when libpq ignores it because
// its group or others may read it: the file and its mode ("0644"); empty otherwise.
QPair<QString, QString> IgnoredPasswordFile();
// Where a server connection leads (ServerAddress::Shown), for messages.
QString ServerShown(const QSqlDatabase& db);
// The alias's SERVER= value, empty when the store is the content root's file.
QString ServerOf(const QStringList& aliasParams);
// A statement prepared once per connection and kept with it; reopening the connection
// drops them. The query is reset (finished, binds cleared) before it is handed out.
QSqlQuery& Prepared(const QSqlDatabase& db, const QString& sql);
// The engine's own words for an error: SQLite's text, or the server's primary message
// ("relation \"spec\" does not exist") without its severity, position and code.
QString EngineText(const QSqlError& error);
// True when the server has gone away under an open connection.
bool ConnectionLost(const QSqlDatabase& db);
// True when `error` says the connection broke (the server ended the session, the socket
// went, the statement's deadline passed).
bool IsConnectionError(const QSqlDatabase& db, const QSqlError& error);
// After a failed statement: when it failed because the connection is gone, the next use
// of the connection opens it again (its prepared statements are dropped with it).
void NoteFailure(const QSqlDatabase& db, const QSqlError& error);

// The store file of a content root: <root>/uchebnik.sqlite (root mapped as a course path).
QString StorePath(const QString& contentRoot);
// The open connection for an alias, opened on first use: the alias's PATH names the
// content root, which must hold the store. Raises EDatabaseError with the reason.
QSqlDatabase Connection(const QString& alias);
// How a store file is opened: Create makes a new one; Write opens for reading only when
// this process may not write the file or its folder; ReadOnly never writes.
enum class StoreAccess { Create, Write, ReadOnly };
// Opens a store file directly (tools, tests). Opening never writes an existing store.
QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, StoreAccess access);
// The same, `create` for Create and Write otherwise.
QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, bool create);
// How long a statement waits for a lock held by another program on the same store before
// it fails with the engine's "database is locked".
inline constexpr int BusyTimeoutMs = 10000;
// After this long a waiting statement calls the wait sign, once per wait.
inline constexpr int WaitSignAfterMs = 200;
// What shows that a statement waits (the program sets the wait cursor); none by default.
void SetWaitSign(std::function<void()> sign);
std::function<void()> WaitSign();
// After a sign-in on a server connection: keeps the token the server gave the session, so
// that the connection, opened again after a break, is bound to the same student.
void KeepSignInToken(const QSqlDatabase& db);
// The same with the token already read by SignInTokenSql in the sign-in's own message.
void KeepSignInToken(const QSqlDatabase& db, const QVariant& token);
QByteArray SignInTokenSql();
// Closes every connection this process opened.
void CloseAll();
}
