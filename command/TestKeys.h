#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The answer keys of a classroom server's tests: kept on the server, where the student
// role cannot read them, loaded from the teacher's otwet.txt files.
class TestKeys {
    Q_DECLARE_TR_FUNCTIONS(TestKeys)

public:
    // The lines of FOLDER/otwet.txt as the test window reads them for a pool of
    // `poolSize` questions; EToolError naming the file when there is none or it is unusable.
    static QStringList ReadFile(const QString& localFolder, qint64 poolSize);

    // The local folder a lesson's path_f names under the content root `dir`.
    static QString LocalFolder(const QString& dir, const QString& pathF);

    struct Test {
        QString pathF;  // as the lessons name it (the first of them)
        qint64 pool = 0; // the largest kol_wo of the lessons that share the folder
    };
    // The test folders of the store's test lessons, one per folder.
    static QList<Test> Tests(const QSqlDatabase& db);

    struct Outcome {
        QStringList loaded;  // key files loaded (local paths)
        QStringList missing; // why a test got no key, one line each
    };
    // Loads the key of every test of the server store `db` from DIR's otwet.txt files,
    // inside the caller's transaction.
    static Outcome LoadAll(QSqlDatabase& db, const QString& dir);
};
