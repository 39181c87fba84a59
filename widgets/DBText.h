#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

class TDataSource;

// Shows one field of its data source's current row; empty when there is none.
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent);
    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& field);
    QString DataField() const { return field_; }

private:
    void refresh();
    QPointer<TDataSource> source_;
    QString field_;
};
