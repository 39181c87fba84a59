#pragma once

#include "frame/Form.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPanel;
class TDBGrid;
class TDBText;
class TDBEdit;
class TDBRichEdit;
class TDBLookupComboBox;
class TTable;
class TQuery;
class TDataSource;

// The question board on the live table of questions: the list with its filter on the
// left, the current question with its answer and the commands on the right. The memos
// Wopros and Otwet are stored as RTF (data/RtfText.h).
class TForm66 : public TForm {
    Q_OBJECT
public:
    TForm66();
    ~TForm66() override;

    TPanel* Panel1;
    TPanel* Panel4;
    QLabel* Label1;
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QDateEdit* DateTimePicker1;
    QCheckBox* CheckBox2;
    TDBGrid* DBGrid1;
    TPanel* Panel2;
    TPanel* Panel3;
    TDBText* DBText1;
    QLabel* Label5;
    TDBText* DBText2;
    QLabel* Label6;
    TDBText* DBText3;
    QPushButton* Button1;
    TPanel* Panel5;
    QLabel* Label4;
    TDBLookupComboBox* DBLookupComboBox1;
    TDBLookupComboBox* DBLookupComboBox2;
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    QPushButton* BitBtn1;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    TDBRichEdit* DBRichEdit1;
    QGroupBox* GroupBox2;
    TDBRichEdit* DBRichEdit2;

    TTable* Table1;
    TDataSource* DataSource1;
    TQuery* Query1;
    TDataSource* DataSource2;
    TQuery* Query2;
    TDataSource* DataSource3;

    void FormActivate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void Button1Click(QObject* Sender);
    void DBLookupComboBox1Click(QObject* Sender);
    void DBLookupComboBox2Click(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Edit1Change(QObject* Sender);
};

extern TForm66* Form66;
