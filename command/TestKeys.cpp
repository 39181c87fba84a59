/*
 * Loads the answer keys of a store's tests from the otwet.txt files under a content root. LoadAll
 * takes one entry per key folder from Tests, turns its path_f into a local folder, lets ReadFile
 * fetch and parse the file, and hands the lines to the store. The pool size travels with the entry
 * because it decides how many lines count. An EToolError costs only the test it came from: it
 * becomes a line of the outcome and the loop goes on.
 */
#include "command/TestKeys.h"

#include "command/AdminCommand.h"
#include "command/ToolError.h"
#include "core/AnswerKey.h"
#include "core/CourseFile.h"
#include "core/Paths.h"
#include "data/ServerGrading.h"
#include "data/Statement.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

QStringList TestKeys::ReadFile(const QString& localFolder, qint64 poolSize)
{
    const QString file = QDir(localFolder).filePath(QStringLiteral("otwet.txt"));
    QByteArray head;
    try {
        // One byte more than a key may have, so the parser can tell a key that just fills the
        // limit from one that exceeds it.
        head = coursefile::Head(file, answerkey::MaxBytes + 1, tr("the answer key")).bytes;
    } catch (const Exception& e) {
        throw EToolError(tr("The answer key cannot be read: %1").arg(e.Message()));
    }
    const answerkey::Key key = answerkey::Read(head, poolSize);
    if (!key.refusal.isEmpty())
        throw EToolError(tr("The answer key %1 cannot be used: %2").arg(Shown(file), key.refusal));
    return key.lines;
}

QString TestKeys::LocalFolder(const QString& dir, const QString& pathF)
{
    return QDir::cleanPath(paths::LocalPath(QFileInfo(dir).absoluteFilePath() + QLatin1Char('\\') + pathF));
}

QList<TestKeys::Test> TestKeys::Tests(const QSqlDatabase& db)
{
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT path_f, kol_wo FROM urok WHERE wid = 8 AND path_f IS NOT NULL ORDER BY nn, rowid"));
    QList<Test> tests;
    QHash<QString, qsizetype> byFolder;
    while (q.next()) {
        const QString pathF = q.value(0).toString();
        if (pathF.isEmpty())
            continue;
        const QString folder = schema::KeyFolder(pathF);
        const qint64 pool = q.value(1).toLongLong();
        const auto it = byFolder.constFind(folder);
        if (it == byFolder.cend()) {
            byFolder.insert(folder, tests.size());
            tests.append({pathF, pool});
        } else {
            // Lessons that share a folder share one key, which must cover the largest pool: after
            // 10 and then 25 the entry holds 25.
            tests[*it].pool = qMax(tests[*it].pool, pool);
        }
    }
    return tests;
}

TestKeys::Outcome TestKeys::LoadAll(QSqlDatabase& db, const QString& dir)
{
    Outcome out;
    for (const Test& t : Tests(db)) {
        const QString folder = LocalFolder(dir, t.pathF);
        try {
            schema::StoreKey(db, t.pathF, ReadFile(folder, t.pool));
            out.loaded << QDir(folder).filePath(QStringLiteral("otwet.txt"));
        } catch (const EToolError& e) {
            out.missing << tr("test %1: %2").arg(t.pathF, e.Message());
        }
    }
    return out;
}
