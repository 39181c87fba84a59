#pragma once

#include "data/DataSet.h"
#include "data/Strings.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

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
    // Runs the statement on the alias's connection (set in `db`): a query kept with the
    // connection, or one made in `own`.
    QSqlQuery& execute(std::unique_ptr<QSqlQuery>& own, QSqlDatabase& db) const;
    void openOnce(QSqlDatabase& db);
    // A server insert whose COMMIT got no answer: its transaction and statement.
    QVariant pendingXid_;
    QString pendingSql_;
    mutable QString visitKey_; // the key of a visit row on the server, one per ExecSQL

    QVector<QPair<QString, QVariant>> params_;
};
