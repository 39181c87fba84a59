#include "widgets/DBRichEdit.h"

#include "app/Guard.h"
#include "data/DataSet.h"
#include "widgets/RtfText.h"

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(false);
    connect(this, &QTextEdit::textChanged, this, &TDBRichEdit::userEdited);
    refresh();
}

TDataSet* TDBRichEdit::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void TDBRichEdit::SetDataSource(TDataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &TDataSource::dataChanged, this, &TDBRichEdit::refresh);
        connect(source_, &TDataSource::recordChanged, this, &TDBRichEdit::refresh);
        connect(source_, &TDataSource::stateChanged, this, &TDBRichEdit::refresh);
    }
    refresh();
}

void TDBRichEdit::SetDataField(const QString& field)
{
    field_ = field;
    refresh();
}

void TDBRichEdit::SetReadOnly(bool on)
{
    readOnly_ = on;
    refresh();
}

void TDBRichEdit::refresh()
{
    if (writing_)
        return;
    TDataSet* ds = dataSet();
    const bool active = ds && ds->Active() && !field_.isEmpty();
    setReadOnly(readOnly_ || !active || !qobject_cast<TTable*>(ds));
    QString shown;
    if (active)
        Guard([&] { shown = MemoText(ds->FieldValues(field_)); });
    const int row = active ? ds->RecNo() : -1;
    // Another row starts afresh (cursor, undo); the same text on the same row is kept.
    if (shown != toPlainText() || row != shownRow_) {
        loading_ = true;
        setPlainText(shown);
        loading_ = false;
    }
    shownRow_ = row;
}

void TDBRichEdit::userEdited()
{
    if (loading_)
        return;
    auto* table = qobject_cast<TTable*>(dataSet());
    if (!table || readOnly_ || isReadOnly())
        return;
    writing_ = true;
    Guard([&] {
        table->Edit();
        table->SetFieldValue(field_, MemoValue(toPlainText()));
    });
    writing_ = false;
    // An edit on an empty table moved to the new row; the text typed there stays as it is.
    shownRow_ = table->Active() ? table->RecNo() : -1;
    refresh();
}
