#pragma once

#include <QLabel>
#include <QString>

#include "widgets/FieldDataLink.h"

// Shows one field of its data source's current row; empty when there is none.
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent);
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    void SetDataField(const QString& field) { link_.SetDataField(field); }
    QString DataField() const { return link_.DataField(); }

private:
    void refresh();

    TFieldDataLink link_;
};
