#include "forms/Unit1.h"

#include "app/Align.h"
#include "app/Application.h"
#include "app/Controls.h"
#include "app/Guard.h"
#include "data/DataSet.h"
#include "data/Variant.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "viewers/MediaPlayer.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QStatusBar>

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    Form1 = this;
    SetCaption(QStringLiteral("         Электронный учебник - Кордалин "));
    SetDesignedSize(1005, 271);
    SetDesignedPlace(25, 217);
    SetDesktopCenter(true);
    QWidget* c = Client();

    Query1 = new TQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Query1);
    Query4 = new TQuery(this);
    DataSource4 = new TDataSource(this);
    DataSource4->SetDataSet(Query4);
    Query2 = new TQuery(this);
    DataSource2 = new TDataSource(this);
    DataSource2->SetDataSet(Query2);
    Query3 = new TQuery(this);

    Panel1 = new TPanel(c);
    Panel1->resize(997, 57);
    SetAlign(Panel1, TAlign::alTop);
    const auto navy = [](QLabel* l) {
        l->setFont(DesignFont(13));
        SetFontColor(l, QColor(0, 0, 128));
        return l;
    };
    Label1 = navy(MakeLabel(Panel1, QStringLiteral(" Д и с ц и п л и н а -"), 14, 1, 117, 16));
    Label4 = navy(MakeLabel(Panel1, QStringLiteral(" Т е м а "), 236, 1, 49, 16));
    Label3 = navy(MakeLabel(Panel1, QStringLiteral("   Вид занятий  "), 563, 1, 97, 16));
    DBLookupComboBox1 = new TDBLookupComboBox(Panel1);
    DBLookupComboBox1->setGeometry(3, 23, 201, 21);
    DBLookupComboBox1->KeyField = QStringLiteral("Disziplina");
    DBLookupComboBox1->ListField = QStringLiteral("Disziplina");
    DBLookupComboBox1->SetListSource(DataSource1);
    DBLookupComboBox1->OnClick = [this](QObject* s) { DBLookupComboBox1Click(s); };
    DBLookupComboBox4 = new TDBLookupComboBox(Panel1);
    DBLookupComboBox4->setGeometry(208, 21, 345, 21);
    DBLookupComboBox4->KeyField = QStringLiteral("tema");
    DBLookupComboBox4->ListField = QStringLiteral("Tema");
    DBLookupComboBox4->SetListSource(DataSource4);
    DBLookupComboBox4->OnClick = [this](QObject* s) { DBLookupComboBox4Click(s); };
    DBLookupComboBox3 = new TDBLookupComboBox(Panel1);
    DBLookupComboBox3->setGeometry(556, 20, 192, 21);
    DBLookupComboBox3->KeyField = QStringLiteral("wid_dejat");
    DBLookupComboBox3->ListField = QStringLiteral("wid_dejat");
    DBLookupComboBox3->SetListSource(DataSource2);
    DBLookupComboBox3->OnClick = [this](QObject* s) { DBLookupComboBox3Click(s); };

    WebBrowser1 = new TWebBrowser(c);
    WebBrowser1->setGeometry(0, 57, 997, 141);
    SetAlign(WebBrowser1, TAlign::alClient);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    MediaPlayer1 = new TMediaPlayer(c);
    MediaPlayer1->setGeometry(768, 19, 85, 20);
    MediaPlayer1->raise();
    MediaPlayer1->SetVisible(false);
    MediaPlayer1->OnClick = [this](QObject* s, TMPBtnType b, bool& d) { MediaPlayer1Click(s, b, d); };

    N1 = menuBar()->addAction(QStringLiteral("Журнал  "));
    N3 = menuBar()->addAction(QStringLiteral("   Задать вопрос учителю   "));
    N3->setVisible(false);
    N2 = menuBar()->addAction(QStringLiteral("Выход"));
    On(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    On(N3, &QAction::triggered, this, [this] { N3Click(N3); });
    On(N2, &QAction::triggered, this, [this] { N2Click(N2); });

    OnActivate = [this] { FormActivate(this); };
    OnClose = [this](TCloseAction& a) { FormClose(this, a); };
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormActivate(QObject*)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    WebBrowser1->Navigate(QDir::currentPath() + QStringLiteral("\\1.jpg"));
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
    Application->Terminate();
}

void TForm1::DBLookupComboBox1Click(QObject*) {}
void TForm1::DBLookupComboBox4Click(QObject*) {}
void TForm1::DBLookupComboBox3Click(QObject*) {}

void TForm1::N1Click(QObject*)
{
    Form4->Show();
}

void TForm1::N3Click(QObject*)
{
    Form66->Show();
}

void TForm1::N2Click(QObject*)
{
    Application->Terminate();
}

void TForm1::MediaPlayer1Click(QObject*, TMPBtnType, bool&)
{
    Form5->Show();
}
