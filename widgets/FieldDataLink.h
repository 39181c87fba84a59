#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class TDataSource;
class TDataSet;

// Joins a data-aware control to one field of its data source: the source, the field
// name and the control's read-only flag, `changed` whenever what the control shows may
// be out of date, reading the field of the current row and writing it (Edit, which on
// an empty table starts an insert, then the value). Only a live table can be written;
// over a query the control stays read-only.
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;
    void SetDataField(const QString& field);
    QString DataField() const { return field_; }
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }

    TDataSet* dataSet() const;
    // The data set is open and a field is named.
    bool active() const;
    // The field of the current row; null when inactive or when reading it fails (the
    // error has then gone to the error handler).
    QVariant value() const;
    // Not read-only, active and over a table.
    bool canModify() const;
    // Writes the field unless it cannot be modified; false then. A refused write has
    // gone to the error handler. No `changed` is emitted while it writes: the control
    // shows what it wrote and refreshes itself afterwards.
    bool write(const QVariant& value);

signals:
    void changed();

private:
    void notify();

    QPointer<TDataSource> source_;
    QString field_;
    bool readOnly_ = false;
    bool writing_ = false;
};

// The properties of a control that edits one field, kept by its link; a second base
// after the control's widget class, so the link goes before the widget does.
class TFieldDataProperties {
public:
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const QString& field) { link_.SetDataField(field); }
    QString DataField() const { return link_.DataField(); }
    void SetReadOnly(bool on) { link_.SetReadOnly(on); }
    bool ReadOnly() const { return link_.ReadOnly(); }

protected:
    TFieldDataProperties() = default;
    ~TFieldDataProperties() = default;
    TFieldDataLink link_;
};
