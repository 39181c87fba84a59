#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QSet>
#include <QVector>
#include <memory>

class QSqlQuery;
class RowKey;
class TableFilter;

// A list of text lines, as a query's SQL. Every change emits `changed`.
class TStrings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Clear();
    void Add(const QString& line);
    int Count() const { return lines_.size(); }
    QString operator[](int i) const { return lines_.value(i); }
    QString Text() const; // lines joined with "\n"
    const QStringList& Lines() const { return lines_; }
signals:
    void changed();

private:
    QStringList lines_;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Rows held in memory after Open, with a current row. Field names match without regard
// to case; where several columns share a name (a "select *" join) the first one wins.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    QString DatabaseName = QStringLiteral("ZUR_MELA");

    virtual void Open() = 0;
    virtual void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }

    int RecordCount() const { return rows_.size(); }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const { return current_ + 1; }
    bool IsEmpty() const { return rows_.isEmpty(); }
    bool Bof() const;
    bool Eof() const;
    void First();
    void Last();
    void Next();
    void Prior();
    // Makes row `index` (0-based) current; leaving a row being edited follows the
    // dataset's rules (TTable stores or drops it).
    virtual void MoveTo(int index);
    // Makes the first row whose field equals `value` current (text compared as text,
    // numbers as numbers); false and no move when none matches.
    bool Locate(const QString& field, const QVariant& value);

    // The field of the current row; null with no current row or an empty field.
    QVariant FieldValues(const QString& name) const;
    // Writes a field of the row being edited or inserted (TTable).
    virtual void SetFieldValue(const QString& name, const QVariant& value);

    QStringList FieldNames() const { return fields_; }
    int FieldIndex(const QString& name) const; // -1 when unknown
    // A cell of any row, for grids and lookup lists.
    QVariant Value(int row, int column) const;
    QVariant Value(int row, const QString& field) const;

signals:
    // Opened, closed, reopened or rows changed.
    void dataChanged();
    // The current row moved, or one of its fields changed.
    void recordChanged();
    void stateChanged();

protected:
    void setResult(QStringList fields, QVector<QVector<QVariant>> rows);
    void setState(TDataSetState s);
    void setCurrent(int index, bool notify = true);
    QSqlDatabase database() const;
    // "Query1: " for the error texts, empty when the dataset has no object name.
    QString errorPrefix() const;
    [[noreturn]] void fieldNotFound(const QString& name) const;

    QStringList fields_;
    QVector<QVector<QVariant>> rows_;
    int current_ = -1;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool bof_ = true;
    bool eof_ = true;
};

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

// Joins a dataset to data-aware controls: forwards its signals.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
signals:
    void dataChanged();
    void recordChanged();
    void stateChanged();

private:
    QPointer<TDataSet> dataSet_;
    QMetaObject::Connection c1_, c2_, c3_;
};
