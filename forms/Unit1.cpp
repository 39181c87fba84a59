/*
 * Builds the course window and drives three dependent pickers: a discipline click refills Query4
 * with topics, a topic click refills Query2 with lessons, and a lesson click opens the lesson by
 * its kind and may then record a visit. Each handler reads the current row of the query before it,
 * so that query must already stand on the chosen row. Query1 gets its statement from the sign-in
 * window, whose own Query1 supplies the student's code for the visit.
 */
#include "forms/Unit1.h"

#include "frame/Align.h"
#include "frame/Application.h"
#include "frame/Controls.h"
#include "core/Guard.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Variant.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/ReadOnlyStore.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "viewers/MediaPlayer.h"
#include "viewers/PageZoom.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

// The current lesson's fields, read anew from the current row at every call.
bool HasFile(const TQuery* lesson)
{
    return !VarIsNull(lesson->FieldValues(QStringLiteral("Path_f")));
}

// An empty kind matches no code.
bool KindIs(const TQuery* lesson, int wid)
{
    const QVariant v = lesson->FieldValues(QStringLiteral("wid"));
    // The null test must come first: VarToInt raises a conversion error on a null.
    return !VarIsNull(v) && VarToInt(v) == wid;
}

// Content root, one backslash and the relative path, joined as they are.
QString LessonPath(const TQuery* lesson)
{
    // With a content root of C:\course and a Path_f of t1\a.htm this gives C:\course\t1\a.htm. The
    // caller checks HasFile first, so a null path does not get here.
    return Unit2::ContentRoot + QStringLiteral("\\") + VarToStr(lesson->FieldValues(QStringLiteral("Path_f")));
}

} // namespace

// Queries and data sources are made before the pickers that bind to them. No statement is set
// here: Query1 waits for the sign-in window, the others for a click.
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
    // No data source goes with Query3, because it only runs the visit insert and has no rows to
    // show.
    Query3 = new TQuery(this);

    Panel1 = new TPanel(c);
    Panel1->resize(997, 57);
    SetAlign(Panel1, TAlign::alTop);
    const auto navy = [](QLabel* l) {
        l->setFont(DesignFont(13));
        SetFontColor(l, QColor(0, 0, 128));
        // Labels size themselves to their text: the fallback font is wider than the designed one.
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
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

    // The first lesson and the title picture need this view: made as soon as the engine runs.
    WebBrowser1 = new TWebBrowser(c, TWebBrowser::Making::UpFront);
    new TPageZoom(WebBrowser1);
    WebBrowser1->setGeometry(0, 57, 997, 141);
    SetAlign(WebBrowser1, TAlign::alClient);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    MediaPlayer1 = new TMediaPlayer(c);
    MediaPlayer1->setGeometry(768, 19, 85, 20);
    MediaPlayer1->raise();
    // Stays hidden until DBLookupComboBox3Click meets a lesson of kind 5 or 6.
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
    // The global is cleared only while it still points here, so destroying an older window cannot
    // drop a newer one.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormActivate(QObject*)
{
    // Adding the flag to the present state keeps the other state bits, which a plain assignment
    // would lose.
    setWindowState(windowState() | Qt::WindowMaximized);
    // No title picture in the working folder: an empty view. It is the one file outside
    // the content root that the page views show.
    const QString titlePicture = QDir::currentPath() + QStringLiteral("\\1.jpg");
    TWebBrowser::SetTitlePicture(titlePicture);
    WebBrowser1->Navigate(titlePicture, TUnshownFile::Empty);
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
    // The sign-in window is only hidden while this one is in use, so closing this window has to
    // end the program explicitly.
    Application->Terminate();
}

// Lists the topics of the chosen discipline. A Kod_disz of 7 gives "select * from tema.db" and
// "where kod_disz=7"; VarToInt makes the code a number before it joins the SQL text.
void TForm1::DBLookupComboBox1Click(QObject*)
{
    Query4->SQL->Clear();
    Query4->SQL->Add(QStringLiteral("select * from tema.db"));
    // A null code fails here with the conversion error; Query4 keeps its first line only.
    Query4->SQL->Add(QStringLiteral("where kod_disz=") + QString::number(VarToInt(Query1->FieldValues(QStringLiteral("Kod_disz")))));
    Query4->Open();
}

void TForm1::DBLookupComboBox4Click(QObject*)
{
    Query2->SQL->Clear();
    const QVariant kodTema = Query4->FieldValues(QStringLiteral("Kod_tema"));
    if (!VarIsNull(kodTema)) {
        Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
        Query2->SQL->Add(QStringLiteral("where (kod_tema=") + QString::number(VarToInt(kodTema)) + QStringLiteral(")"));
        Query2->SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
    } else {
        Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w"));
        Query2->SQL->Add(QStringLiteral("where kod_tema=0"));
    }
    Query2->Open();
}

// Opens the current lesson by its wid: 5 and 6 go to the media player, 3 to the page view of
// Form3, 8 to the test window, and any other value, null included, to this window's own view. An
// exception while opening leaves the method before the insert, so no visit is recorded for that
// click.
void TForm1::DBLookupComboBox3Click(QObject*)
{
    if (!HasFile(Query2))
        return;
    // Hidden first, so that the player of an earlier media lesson does not stay beside a page; the
    // media branch shows it again.
    MediaPlayer1->SetVisible(false);
    if (KindIs(Query2, 5) || KindIs(Query2, 6)) {
        MediaPlayer1->FileName = LessonPath(Query2);
        MediaPlayer1->SetVisible(true);
        MediaPlayer1->Open();
        MediaPlayer1->Play();
        // Kind 5 also needs a surface to draw on: Form5 is shown and its Panel1 becomes the
        // display. Kind 6 plays without one.
        if (KindIs(Query2, 5)) {
            Form5->Show();
            MediaPlayer1->SetDisplay(Form5->Panel1);
        }
    } else if (KindIs(Query2, 3)) {
        Form3->WebBrowser1->Navigate(LessonPath(Query2));
        Form3->Show();
    } else if (KindIs(Query2, 8)) {
        tes->Show();
    } else {
        WebBrowser1->Navigate(LessonPath(Query2));
    }
    // The file, the kind and the number are read again from Query2, so the insert follows the row
    // that is current now, not the one at entry.
    if (!HasFile(Query2))
        return;
    if (KindIs(Query2, 8))
        return;
    // The visit row, written only once the lesson has opened.
    Query3->SQL->Clear();
    // For student 12 and lesson 40 the three pieces join to "values (12,'...',40)", with today's
    // date between the quotes as DateText writes it.
    Query3->SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
    Query3->SQL->Add(QStringLiteral(" values (") + QString::number(VarToInt(Form2->Query1->FieldValues(QStringLiteral("kod_student"))))
                     + QStringLiteral(",'") + DateText(QDate::currentDate()) + QStringLiteral("'"));
    Query3->SQL->Add(QStringLiteral(",") + QString::number(VarToInt(Query2->FieldValues(QStringLiteral("nn")))) + QStringLiteral(")"));
    try {
        Query3->ExecSQL();
    } catch (const EDatabaseError& e) {
        const QString readOnly = readonlystore::Explained(Query3->DatabaseName, e.Message());
        // An empty explanation means the read-only store is not the cause; the bare throw then
        // passes on the original exception with its own type.
        if (readOnly.isEmpty())
            throw;
        throw EDatabaseError(readOnly);
    }
}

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
    // DoDefault stays as the player set it, so the button's own action follows.
    Form5->Show();
}
