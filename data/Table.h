#pragma once

#include "data/DataSet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class QSqlQuery;
class RowKey;
class TableFilter;

enum class TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };

// One live table: the rows of the table, editing with Insert/Edit/Post, a filter.
// Leaving a row being edited or inserted stores it when changed and drops it otherwise;
// Close drops it. Edit does nothing while editing or inserting and starts an insert on
// a table without rows. A failing Post keeps the row in its state for another try.
// Storing an edited row is conditional: it succeeds only while the row in the store still
// holds what this table read. When another writer changed or deleted the row meanwhile,
// nothing is written: the table reads that row again, shows it as stored, and tells so
// through `rowChangedInStore`.
class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(QObject* parent = nullptr);
    QString TableName;
    QString Filter;
    int FilterOptions = 0; // TFilterOption bits
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);
    void SetFilter(const QString& filter);

    void Open() override;
    void Close() override;
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Refresh();
    void MoveTo(int index) override;
    void SetFieldValue(const QString& name, const QVariant& value) override;
    bool Modified() const { return modified_; }

signals:
    // An edit was not stored because the row had changed in the store since it was read;
    // the row now shows what is stored, or is gone from the table (`rowGone`).
    void rowChangedInStore(bool rowGone);

private:
    void reload();
    void leaveRow(); // stores a changed row, drops an unchanged one
    void applyFilter(qint64 keepRowId);
    std::shared_ptr<TableFilter> parseFilter(const QString& text) const;
    QString tableName() const; // TableName without ".db"
    QVariant normalized(int column, const QVariant& value) const;
    void checkActive() const;
    // A result row (hidden row key first) as stored and as the windows see it.
    qint64 readRow(const QSqlQuery& q, QVector<QVariant>& stored, QVector<QVariant>& shown) const;
    // Takes a row as the store holds it now.
    void adoptRow(qint64 id, const QVector<QVariant>& stored, const QVector<QVariant>& shown);
    // The edit was refused by the conditional update: read the row again and tell.
    void rowChangedElsewhere(const RowKey& key, qint64 id);

    QVector<qint64> rowIds_; // hidden row keys of rows_, -1 for a row being inserted
    bool filtered_ = false;
    bool modified_ = false;
    int editRow_ = -1;
    QVector<QVariant> backup_;
    QVector<QVector<QVariant>> allRows_; // every row of the table, filtered or not
    QVector<qint64> allIds_;
    // Each row's values exactly as read from the store: what a conditional update compares.
    QHash<qint64, QVector<QVariant>> stored_;
    QVector<int> resultColumns_; // result columns of the fields, after the key
    QVector<bool> dateColumns_;
    QSet<int> changed_; // fields written since Edit/Insert
    int beforeInsert_ = -1;
    std::shared_ptr<TableFilter> filter_;
};
