#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

class TDataSource;
class TDataSet;

// Shows one field of its data source's current row and, unless read-only, edits it: a
// change by the user puts the table into edit state (Edit, which on an empty table
// starts an insert) and writes the text as the field's value (an empty text as null).
// Only a live table can be edited; over a query the edit stays read-only.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent);
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    void SetDataField(const QString& field);
    QString DataField() const { return field_; }
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }

private:
    TDataSet* dataSet() const;
    void refresh();
    void userEdited(const QString& text);

    QPointer<TDataSource> source_;
    QString field_;
    bool readOnly_ = false;
    bool writing_ = false;
};
