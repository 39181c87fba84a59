#include "widgets/DBRichEdit.h"

#include "data/DataSet.h"
#include "data/RtfText.h"

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(false);
    connect(&link_, &TFieldDataLink::changed, this, &TDBRichEdit::refresh);
    connect(this, &QTextEdit::textChanged, this, &TDBRichEdit::userEdited);
    refresh();
}

int TDBRichEdit::currentRow() const
{
    TDataSet* ds = link_.dataSet();
    return ds && ds->Active() ? ds->RecNo() : -1;
}

void TDBRichEdit::refresh()
{
    setReadOnly(!link_.canModify());
    const QString shown = MemoText(link_.value());
    const int row = link_.active() ? currentRow() : -1;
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
    if (loading_ || isReadOnly())
        return;
    if (!link_.write(MemoValue(toPlainText())))
        return;
    // An edit on an empty table moved to the new row; the text typed there stays as it is.
    shownRow_ = currentRow();
    refresh();
}
