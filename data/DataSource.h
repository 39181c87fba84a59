/*
 * Declares the link between one dataset and its listeners. The dataset is held by QPointer, so
 * DataSet() gives null once it has been destroyed elsewhere.
 */
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TDataSet;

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
