#pragma once

#include "data/DataSet.h"
#include "data/ServerStatement.h"
#include "data/SqliteStatement.h"
#include "data/Strings.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class QSqlQuery;

// A query of the local SQL: SQL lines, bound parameters, Open, ExecSQL, Close.
class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* parent = nullptr);
    // The statement's lines; any change closes the query.
    TStrings* const SQL;
    // Binds a parameter (":name" in the statement); values survive until the SQL changes.
    void SetParam(const QString& name, const QVariant& value);
    void Open() override;   // runs a select; first row current, or none
    void ExecSQL();         // runs a statement that returns no rows
    // The statement as the engine receives it.
    QString EngineSql() const;

private:
    using Binds = QVector<QPair<QString, QVariant>>;
    // The statement's engine form and parameters, as last translated.
    struct Translation {
        QString local;
        int engine = -1;
        bool quoted = false; // holds quoted text, read in the date format of the moment
        QString dateFormat;
        QString sql;
        QStringList parameters;
        std::optional<db::ServerStatement> server; // the server's form run on libpq
        bool signIn = false;                       // calls the server's sign-in function
    };
    const Translation& translation(const QString& local, int engine) const;
    // The statement to run on the alias's connection (set in `db`) with its values in
    // `binds`: a prepared query kept with the connection, or (a server statement without
    // parameters) one already run in `own`.
    QSqlQuery& statement(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db, Binds& binds) const;
    // Binds and runs a prepared statement in the driver's way.
    void run(QSqlQuery& q, QSqlDatabase& db, const Binds& binds) const;
    // Runs the statement on the alias's connection: the kept query or one made in `own`.
    QSqlQuery& execute(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db) const;
    // `token`: the sign-in token is read in the same message into it, when the way allows.
    // `known`: the statement's translation when already made for this run.
    void openOnce(QSqlDatabase& db, std::optional<QVariant>* token = nullptr, const Translation* known = nullptr);
    // Runs a server statement on libpq itself into `out` (a failure raised); false when the
    // connection is no server's or a value needs the driver's way. `db` when valid is the
    // connection to use, else the alias's is set in it.
    bool direct(QSqlDatabase& db, db::ServerStatement::Result& out, std::optional<QVariant>* token = nullptr,
                const Translation* known = nullptr) const;
    mutable Translation last_;
    db::SqliteStatement::Columns columns_; // of the last select on the workstation store
    // A server insert whose COMMIT got no answer: its transaction and statement.
    QVariant pendingXid_;
    QString pendingSql_;
    mutable QString visitKey_; // the key of a visit row on the server, one per visit
    QString unsettledVisit_;   // a visit statement whose last run failed: its key is kept

    QVector<QPair<QString, QVariant>> params_;
};
