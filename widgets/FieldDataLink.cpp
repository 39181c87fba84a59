/*
 * Funnels the data source's three signals and the link's own setters into notify, which emits
 * changed; the control answers by calling value and canModify again. Writing goes back through the
 * same data set, with writing_ holding notify silent meanwhile.
 */
#include "widgets/FieldDataLink.h"

#include "core/Guard.h"
#include "data/DataSource.h"
#include "data/Table.h"

void TFieldDataLink::SetDataSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TFieldDataLink::notify);
        connect(source_, &TDataSource::recordChanged, this, &TFieldDataLink::notify);
        connect(source_, &TDataSource::stateChanged, this, &TFieldDataLink::notify);
    }
    notify();
}

TDataSource* TFieldDataLink::DataSource() const
{
    return source_;
}

void TFieldDataLink::SetDataField(const QString& field)
{
    field_ = field;
    notify();
}

void TFieldDataLink::SetReadOnly(bool on)
{
    readOnly_ = on;
    notify();
}

TDataSet* TFieldDataLink::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

bool TFieldDataLink::active() const
{
    TDataSet* ds = dataSet();
    return ds && ds->Active() && !field_.isEmpty();
}

QVariant TFieldDataLink::value() const
{
    QVariant v;
    if (active())
        Guard([&] { v = dataSet()->FieldValues(field_); });
    return v;
}

bool TFieldDataLink::canModify() const
{
    // The cast gives null for a data set that is not a table, which makes the result false.
    return !readOnly_ && active() && qobject_cast<TTable*>(dataSet());
}

bool TFieldDataLink::write(const QVariant& value)
{
    if (!canModify())
        return false;
    auto* table = qobject_cast<TTable*>(dataSet());
    // Edit and SetFieldValue can signal back through the source; a refresh between them would put
    // the old value over the user's text.
    writing_ = true;
    Guard([&] {
        table->Edit();
        table->SetFieldValue(field_, value);
    });
    writing_ = false;
    // True means the write was attempted, even if it was refused, so the caller should refresh to
    // show the field's real value.
    return true;
}

void TFieldDataLink::notify()
{
    if (!writing_)
        emit changed();
}
