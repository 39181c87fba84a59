/*
 * Relays a dataset's three change signals to whoever is connected to the source, so the dataset
 * can be swapped without reconnecting the controls.
 */
#include "data/DataSource.h"

#include "data/DataSet.h"

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    disconnect(c1_);
    disconnect(c2_);
    disconnect(c3_);
    dataSet_ = dataSet;
    if (dataSet) {
        c1_ = connect(dataSet, &TDataSet::dataChanged, this, &TDataSource::dataChanged);
        c2_ = connect(dataSet, &TDataSet::recordChanged, this, &TDataSource::recordChanged);
        c3_ = connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged);
    }
    // Sent on each real swap, including one to null, so that listeners reread everything.
    emit dataChanged();
    emit recordChanged();
    emit stateChanged();
}
