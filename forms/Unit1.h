/*
 * Declares the window where a signed-in student picks a discipline, a topic and a lesson. Its
 * members are public because another window works on them directly: the sign-in window fills and
 * opens Query1 before showing this one.
 */
#pragma once

#include "frame/Form.h"

class QAction;
class QLabel;
class QStatusBar;
class TPanel;
class TDBLookupComboBox;
class TWebBrowser;
class TMediaPlayer;
class TQuery;
class TDataSource;
// Declared without its values: a scoped enum has int beneath it by default, which is enough to
// pass it by value.
enum class TMPBtnType;

// The course window: the selection cascade, the page view, the one media player.
// Its Query2's current row is the current lesson.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    TPanel* Panel1;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label3;
    TDBLookupComboBox* DBLookupComboBox1;
    TDBLookupComboBox* DBLookupComboBox4;
    TDBLookupComboBox* DBLookupComboBox3;
    TWebBrowser* WebBrowser1;
    QStatusBar* StatusBar1;
    TMediaPlayer* MediaPlayer1;
    QAction* N1;
    QAction* N3;
    QAction* N2;

    // Query1 holds disciplines, Query4 topics and Query2 lessons; Query3 only inserts visits.
    TQuery* Query1;
    TDataSource* DataSource1;
    TQuery* Query4;
    TDataSource* DataSource4;
    TQuery* Query2;
    TDataSource* DataSource2;
    TQuery* Query3;

    void FormActivate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void DBLookupComboBox1Click(QObject* Sender);
    void DBLookupComboBox4Click(QObject* Sender);
    void DBLookupComboBox3Click(QObject* Sender);
    void N1Click(QObject* Sender);
    void N3Click(QObject* Sender);
    void N2Click(QObject* Sender);
    void MediaPlayer1Click(QObject* Sender, TMPBtnType Button, bool& DoDefault);
};

extern TForm1* Form1;
