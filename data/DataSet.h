#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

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
