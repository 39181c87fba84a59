#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
// The store file of a content root: <root>/uchebnik.sqlite (root mapped as a course path).
QString StorePath(const QString& contentRoot);
// The open connection for an alias, opened on first use: the alias's PATH names the
// content root, which must hold the store. Raises EDatabaseError with the reason.
QSqlDatabase Connection(const QString& alias);
// Opens a store file directly (tools, tests); `create` makes a new file.
QSqlDatabase OpenStore(const QString& storeFile, const QString& connectionName, bool create);
// Closes every connection this process opened.
void CloseAll();
}
