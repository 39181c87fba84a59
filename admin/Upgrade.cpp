/*
 * Implements the "upgrade" command, which adds missing schema parts to an existing store.
 * RunUpgrade asks the schema what is there, creates what is lacking in one transaction and notes
 * each addition in a list, from which the report is made after the commit. A store that has
 * everything goes through the same path with an empty list, so the command can be run again.
 */
#include "admin/AdminCommands.h"

#include "command/DuplicateCodes.h"
#include "command/StoreFile.h"
#include "core/Errors.h"
#include "data/Engine.h"
#include "data/Session.h"
#include "data/Schema.h"
#include "data/ServerGrading.h"
#include "data/UniqueCodes.h"

#include <QDir>
#include <QSqlError>

namespace {

int RunUpgrade(const AdminArgs& a, const AdminIo& io)
{
    const auto store = StoreFor(a);
    QSqlDatabase db = store->Db();
    // Decides which parts apply: a server gets the unique indexes and the grading, a store file
    // the answers table alone.
    const bool server = db::EngineOf(db) == db::Engine::Server;
    QStringList done;
    if (!db.transaction())
        throw EDatabaseError(db::EngineText(db.lastError()));
    try {
        if (server && !schema::HasUniqueCodeIndexes(db)) {
            // Comes before the indexes are created because a unique index cannot be built over
            // duplicate codes. The text passed in tells the user what to do about them.
            DuplicateCodes::Refuse(db, AdminTool::tr("Give those rows codes of their own, then run \"upgrade\" again. "
                                                     "Nothing was changed."));
            schema::CreateUniqueCodeIndexes(db);
            done << AdminTool::tr("unique indexes on the code columns");
        }
        if (server && !schema::HasServerGrading(db)) {
            schema::CreateServerGrading(db);
            // Rights can be granted only on objects that exist, so this follows the creation, in
            // the same transaction.
            schema::GrantStudentRights(db);
            done << AdminTool::tr("the server's grading (answer keys, attempts, sign-in tokens, the answers of "
                                  "every test)");
        } else if (!server && !schema::HasAnswersTable(db)) {
            schema::CreateAnswersTable(db);
            done << AdminTool::tr("the table of the answers of every test");
        }
    } catch (...) {
        // SQLite and PostgreSQL both undo created tables and indexes on rollback, so a failure in
        // the second step also takes back the indexes of the first.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // Read before the rollback, which is a database call of its own and may replace the
        // connection's last error.
        const QString reason = db::EngineText(db.lastError());
        db.rollback();
        throw EDatabaseError(reason);
    }
    // The server's name is printed as the store gives it; a file path goes through Shown first, as
    // in the init command.
    const QString where = server ? store->File() : Shown(store->File());
    if (done.isEmpty())
        io.Out(AdminTool::tr("The store %1 is up to date; nothing to add.\n").arg(where));
    else
        io.Out(AdminTool::tr("Upgraded %1: added %2.\n").arg(where, done.join(QStringLiteral(", "))));
    // Printed when this run added something to a server, be it the grading or just the indexes; a
    // run that found nothing to add does not repeat the advice.
    if (server && !done.isEmpty())
        io.Out(AdminTool::tr("The server grades the tests now: load their answer keys with \"uchebnik-admin key load "
                             "DIR --server CONNINFO --remove\".\n"));
    return kExitOk;
}

} // namespace

AdminCommand UpgradeCommand()
{
    return {QStringLiteral("upgrade"), QStringLiteral("upgrade {DIR | --server CONNINFO}"),
        AdminTool::tr("bring a store made by an older version up to date"),
        AdminTool::tr("Adds to an existing course store, in one transaction, what this version's stores\n"
                      "have and an older one lacks; rows are not changed: the table of the answers of\n"
                      "every test; on a server also the grading on the server (answer keys, attempts,\n"
                      "sign-in tokens) and unique indexes on the code columns (students, specialities,\n"
                      "groups, disciplines, topics, kinds and lesson numbers). A database whose rows\n"
                      "share such a code is refused with every duplicate named; nothing is renumbered.\n"
                      "\n"
                      "  --server CONNINFO  in place of DIR: upgrade that server database\n"
                      "\n"
                      "Example: uchebnik-admin upgrade --server \"host=classroom dbname=uchebnik user=kurs\"\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunUpgrade, {}, true};
}
