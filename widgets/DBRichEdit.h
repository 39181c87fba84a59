#pragma once

#include <QPointer>
#include <QString>
#include <QTextEdit>

class TDataSource;
class TDataSet;

// Shows one memo field of its data source's current row as text and, unless read-only,
// edits it: a change by the user puts the table into edit state (Edit, which on an
// empty table starts an insert) and writes the field. The stored form is RTF (see
// RtfText.h): what is shown is the memo's text, what is written is the RTF of the
// edited text (null when it is empty). Memos holding plain text are shown as they are.
class TDBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent);
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    void SetDataField(const QString& field);
    QString DataField() const { return field_; }
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }
    // The text shown.
    QString Text() const { return toPlainText(); }

private:
    TDataSet* dataSet() const;
    void refresh();
    void userEdited();

    QPointer<TDataSource> source_;
    QString field_;
    bool readOnly_ = false;
    bool loading_ = false;
    bool writing_ = false;
    int shownRow_ = -1;
};
