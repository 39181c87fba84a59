#pragma once

#include "frame/Form.h"

class TDBGrid;
class TDBNavigator;
class TQuery;
class TDataSource;

// The journal window: the current student's journal rows with discipline, topic, kind
// of activity, date and grade. Every activation rebuilds and reopens its query.
class TForm4 : public TForm {
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;

    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;
    TQuery* Query1;
    TDataSource* DataSource1;

    void FormActivate(QObject* Sender);
};

extern TForm4* Form4;
