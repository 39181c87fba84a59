/*
 * Turns a refused write into an explanation by ruling out the other cases in turn: a server alias,
 * an unusable or non-SQLite connection, one opened without the read-only option, and a leftover
 * journal. Each of these gives an empty string, which tells the caller to keep the engine's own
 * error.
 */
#include "forms/ReadOnlyStore.h"

#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace readonlystore {

QString Explained(const QString& alias, const QString& engineText)
{
    QSqlDatabase db;
    try {
        if (!db::ServerOf(aliases::Params(alias)).isEmpty())
            return QString();
        db = db::Connection(alias); // a workstation store stays open once signed in
    } catch (const Exception&) {
        return QString();
    }
    if (!db.isValid() || db::EngineOf(db) != db::Engine::SQLite
        || !db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY")))
        return QString();
    // A store on a read-only mount is opened by a file: URI.
    const QString name = db.databaseName();
    const QFileInfo store(name.startsWith(QLatin1String("file:")) ? QUrl(name).path() : name);
    // SQLite names its rollback journal after the database file plus "-journal". QFileInfo::size()
    // is 0 for a missing file, so an absent journal and an empty one both pass.
    if (QFileInfo(store.filePath() + QStringLiteral("-journal")).size() > 0)
        return QString();
    const QString folder = QDir::toNativeSeparators(store.absolutePath());
    return QStringLiteral("Папка курса %1 открыта только для чтения: учебник не может записать в базу курса посещения "
                          "и оценки. Преподаватель должен разрешить запись в эту папку и в файл %2 (нужные команды "
                          "покажет uchebnik-admin check %1): %3")
        .arg(folder, store.fileName(), engineText);
}

} // namespace readonlystore
