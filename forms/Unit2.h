#pragma once

#include "frame/Form.h"
#include "data/Session.h"

#include <QString>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TPanel;
class TMaskEdit;
class TDBText;
class TDBLookupComboBox;
class TQuery;
class TDataSource;
class PasswordHasher;

namespace Unit2 {
// The content root: the alias's first parameter line less its first five characters.
extern QString ContentRoot;
// Failed sign-in attempts since start; never lowered.
extern int FailedSignIns;
} // namespace Unit2

// The sign-in window, the program's main window. Its Query1's current row is the
// current student once the textbook is opened.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;

    QLabel* Image1;
    TPanel* Panel1;
    QLabel* Label1;
    QLabel* Label3;
    TMaskEdit* MaskEdit1;
    QPushButton* Button1;
    TPanel* Panel2;
    TDBText* DBText1;
    QLabel* Label9;
    TDBText* DBText2;
    QLabel* Label10;
    TDBText* DBText3;
    QPushButton* Button4;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QListWidget* ListBox1;
    TPanel* Panel3;
    QLabel* Label4;
    TMaskEdit* MaskEdit2;
    QLabel* Label5;
    TMaskEdit* MaskEdit3;
    QLabel* Label6;
    TDBLookupComboBox* DBLookupComboBox1;
    QLabel* Label7;
    TDBLookupComboBox* DBLookupComboBox2;
    QLabel* Label8;
    TMaskEdit* MaskEdit4;
    QPushButton* Button2;

    TQuery* Query1;
    TDataSource* DataSource1;
    TQuery* Query2;
    TDataSource* DataSource2;
    TQuery* Query3;
    TDataSource* DataSource3;
    TSession Session1{QStringLiteral("zur")};

    void FormCreate(QObject* Sender);
    void MaskEdit1KeyPress(QObject* Sender, QChar& Key);
    void Button1Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void MaskEdit3KeyPress(QObject* Sender, QChar& Key);
    void Button2Click(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void DBLookupComboBox1Click(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<PasswordHasher> hasher_;
};

extern TForm2* Form2;
