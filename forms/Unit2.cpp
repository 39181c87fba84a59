/*
 * Builds the sign-in window, finds the content root and looks a student up by password. The
 * constructor opens the speciality and group lists, then FormCreate takes the root from the alias
 * parameters. Button1Click hashes the typed password and runs Query1; a row found reveals Panel2,
 * whose button loads that speciality's disciplines into the course window and hides this one.
 * Query1 must keep its row afterwards, since the course window reads the student's code from it
 * when it records a visit.
 */
#include "forms/Unit2.h"

#include "viewers/WebBrowser.h"

#include "frame/Align.h"
#include "frame/Application.h"
#include "frame/Controls.h"
#include "core/Guard.h"
#include "frame/MaskEdit.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "frame/UtilityWindow.h"
#include "data/Passwords.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace Unit2 {
QString ContentRoot;
int FailedSignIns = 0;
} // namespace Unit2

TForm2* Form2 = nullptr;

namespace {

// maskEdit puts this tooltip on each field it makes, the name field MaskEdit4 included.
const QString Hint = QStringLiteral("Если у Вас его еще нет - придумайте!!!");

QLabel* boldLabel(QWidget* parent, const QString& text, QRect g, int px, QColor color)
{
    QLabel* l = MakeLabel(parent, text, g.left(), g.top(), g.width(), g.height());
    l->setFont(DesignFont(px, true));
    SetFontColor(l, color);
    return l;
}

QLabel* maroonLabel(QWidget* parent, const QString& text, QRect g)
{
    QLabel* l = MakeLabel(parent, text, g.left(), g.top(), g.width(), g.height());
    SetFontColor(l, QColor(128, 0, 0));
    return l;
}

TMaskEdit* maskEdit(QWidget* parent, QRect g, bool password)
{
    auto* e = new TMaskEdit(parent);
    e->setGeometry(g);
    if (password)
        e->SetPasswordChar(QLatin1Char('*'));
    e->setToolTip(Hint);
    return e;
}

// Ties a text to one column of the source's query. The field must therefore be among the columns
// that Button1Click selects, and the three texts on Panel2 fill when Query1 opens.
TDBText* dbText(QWidget* parent, TDataSource* source, const QString& field, QRect g, int px, QColor color)
{
    auto* t = new TDBText(parent);
    t->setGeometry(g);
    t->setFont(DesignFont(px, true));
    SetFontColor(t, color);
    t->SetDataField(field);
    t->SetDataSource(source);
    return t;
}

} // namespace

// The forms' pictures live in this static library's resources.
static void initFormResources()
{
    // Resources in a static library may be dropped by the linker unless they are initialised by
    // name; ":/forms/signin.jpg" would then not load. The macro cannot be used inside a namespace,
    // hence this function at file level.
    Q_INIT_RESOURCE(forms);
}

// The order counts: resources before the picture, queries before the controls bound to them, and
// all controls before FormCreate, which fills ListBox1.
TForm2::TForm2()
{
    initFormResources();
    Form2 = this;
    SetCaption(QStringLiteral("Электронный учебник - Кордалин"));
    // A sizeable tool window: a caption bar with a close box only, and a sizing border. The
    // window type says "tool"; Qt::Tool would also give it an owner and take it off the
    // taskbar and quit-on-close, and this one stays the main window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    new TUtilityWindow(this);
    // The taskbar's entry shows the application's title, as for the program's other windows.
    setWindowIconText(QStringLiteral("Электронный учебник"));
    SetDesignedSize(509, 372);
    SetDesktopCenter(true);
    QWidget* c = Client();

    // Data components first: the controls bind to them.
    Query1 = new TQuery(this);
    // Query1 has no statement yet; Button1Click writes it at each sign-in.
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Query1);
    Query2 = new TQuery(this);
    Query2->SQL->Add(QStringLiteral("select spec,kod_spec"));
    Query2->SQL->Add(QStringLiteral("  from spec.db"));
    DataSource2 = new TDataSource(this);
    DataSource2->SetDataSet(Query2);
    Query3 = new TQuery(this);
    Query3->SQL->Add(QStringLiteral("select *"));
    Query3->SQL->Add(QStringLiteral("  from gruppa.db"));
    DataSource3 = new TDataSource(this);
    DataSource3->SetDataSet(Query3);

    // From back to front: the picture, Panel1, Panel2, Panel3.
    Image1 = new QLabel(c);
    Image1->setGeometry(-2, 104, 502, 233);
    Image1->setPixmap(QPixmap(QStringLiteral(":/forms/signin.jpg")));
    // The picture is stretched to the label's 502 by 233, whatever its own size.
    Image1->setScaledContents(true);

    Panel1 = new TPanel(c);
    Panel1->resize(501, 103);
    SetAlign(Panel1, TAlign::alTop);
    Label1 = boldLabel(Panel1, QStringLiteral("Пароль"), {144, 30, 56, 16}, 13, Qt::black);
    Label3 = MakeLabel(Panel1, QStringLiteral("Для начала занятий Вам необходимо зарегистрироваться"), 32, 8, 382, 16);
    Label3->setFont(DesignFont(13));
    Label3->hide();
    MaskEdit1 = maskEdit(Panel1, {144, 48, 177, 21}, true);
    // eventFilter catches Enter in this field and signs in, just as the ОК button does.
    MaskEdit1->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("ОК"), Panel1);
    Button1->setGeometry(192, 73, 66, 17);
    Button1->setAutoDefault(true);

    Panel2 = new TPanel(c);
    Panel2->setGeometry(9, 139, 468, 109);
    Panel2->SetSingleBorder(true);
    // Shown by Button1Click once a student has been found.
    Panel2->hide();
    DBText1 = dbText(Panel2, DataSource1, QStringLiteral("Fio"), {16, 8, 329, 25}, 16, Qt::white);
    Label9 = boldLabel(Panel2, QStringLiteral("Специальность"), {16, 32, 115, 16}, 13, Qt::black);
    DBText2 = dbText(Panel2, DataSource1, QStringLiteral("spec"), {147, 32, 361, 17}, 13, Qt::black);
    Label10 = boldLabel(Panel2, QStringLiteral("Группа"), {16, 48, 54, 16}, 13, Qt::black);
    DBText3 = dbText(Panel2, DataSource1, QStringLiteral("gruppa"), {144, 48, 249, 17}, 13, Qt::black);
    Button4 = new QPushButton(QStringLiteral("Учебник"), Panel2);
    Button4->setGeometry(215, 77, 85, 24);
    Button4->setAutoDefault(true);
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setText(QStringLiteral("Посмотреть результаты "));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(392, 72, 161, 17);
    SpeedButton1->hide();
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setText(QStringLiteral("Отредактировать учетную запись"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setGeometry(8, 72, 201, 17);
    SpeedButton2->hide();
    ListBox1 = new QListWidget(Panel2);
    ListBox1->setGeometry(256, 8, 249, 57);
    ListBox1->hide();

    Panel3 = new TPanel(c);
    Panel3->setGeometry(0, 312, 601, 1);
    Panel3->SetSingleBorder(true);
    Panel3->hide();
    Label4 = maroonLabel(Panel3, QStringLiteral("Введите новый пароль (кодовое слово до 20 символов)"), {249, 3, 283, 13});
    MaskEdit2 = maskEdit(Panel3, {249, 19, 273, 21}, true);
    Label5 = maroonLabel(Panel3, QStringLiteral("Еще  раз наберите  новый пароль для подтверждения"), {249, 43, 276, 13});
    MaskEdit3 = maskEdit(Panel3, {249, 59, 273, 21}, true);
    MaskEdit3->installEventFilter(this);
    for (TMaskEdit* e : {MaskEdit2, MaskEdit3}) {
        // The palette is copied, changed and set back, so only these two fields turn green.
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, QColor(192, 220, 192)); // clMoneyGreen
        e->setPalette(pal);
    }
    Label6 = maroonLabel(Panel3, QStringLiteral("Выберите   специальность "), {8, 4, 139, 13});
    DBLookupComboBox1 = new TDBLookupComboBox(Panel3);
    DBLookupComboBox1->setGeometry(8, 19, 225, 21);
    DBLookupComboBox1->KeyField = QStringLiteral("kod_spec");
    DBLookupComboBox1->ListField = QStringLiteral("spec");
    DBLookupComboBox1->SetListSource(DataSource2);
    DBLookupComboBox1->OnClick = [this](QObject* s) { DBLookupComboBox1Click(s); };
    Label7 = maroonLabel(Panel3, QStringLiteral("Выберите  группу"), {8, 44, 89, 13});
    DBLookupComboBox2 = new TDBLookupComboBox(Panel3);
    DBLookupComboBox2->setGeometry(8, 59, 225, 21);
    DBLookupComboBox2->KeyField = QStringLiteral("Kod_gruppa");
    DBLookupComboBox2->ListField = QStringLiteral("Gruppa");
    DBLookupComboBox2->SetListSource(DataSource3);
    Label8 = maroonLabel(Panel3, QStringLiteral("Отредактируйте  ФИО"), {9, 83, 115, 13});
    MaskEdit4 = maskEdit(Panel3, {9, 99, 384, 21}, false);
    Button2 = new QPushButton(QStringLiteral("Внести изменения"), Panel3);
    Button2->setGeometry(400, 80, 121, 17);

    // Tab order: Panel1 (ОК after the password), Panel2, Panel3.
    setTabOrder(MaskEdit1, Button1);
    // Each call puts its second widget right after its first, so the pairs must run from front to
    // back; in another order a later call could break a link made earlier.
    setTabOrder(Button1, Button4);
    setTabOrder(Button4, Button2);
    setTabOrder(Button2, MaskEdit2);
    setTabOrder(MaskEdit2, MaskEdit3);
    setTabOrder(MaskEdit3, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, MaskEdit4);
    MaskEdit1->setFocus();

    On(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    On(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
    On(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    On(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    On(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });

    // Data sets marked active open with the window; a failure here is fatal to start-up,
    // and the window is not made.
    try {
        Query2->Open();
        Query3->Open();
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the global is cleared
        // here; otherwise it would point to a destroyed window.
        Form2 = nullptr;
        throw;
    }

    Guard([this] { FormCreate(this); });
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

// Hands Enter in MaskEdit1 or MaskEdit3 to the matching key-press method. The main and the keypad
// key both arrive there as character 13, the carriage return. Returning true ends the event here,
// so the field itself does not see the key; everything else goes to the base class.
bool TForm2::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (watched == MaskEdit1 || watched == MaskEdit3)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QChar key(13);
            if (watched == MaskEdit1)
                Guard([&] { MaskEdit1KeyPress(MaskEdit1, key); });
            else
                Guard([&] { MaskEdit3KeyPress(MaskEdit3, key); });
            return true;
        }
    }
    return TForm::eventFilter(watched, e);
}

// ListBox1 takes the alias's parameter lines, and its first item gives the content root. With no
// lines at all the method throws before ContentRoot is touched, so neither it nor the page views
// receive a new root.
void TForm2::FormCreate(QObject*)
{
    QStringList params;
    Session1.GetAliasParams(QStringLiteral("ZUR_MELA"), params);
    ListBox1->clear();
    ListBox1->addItems(params);
    if (ListBox1->count() == 0)
        throw Exception(QStringLiteral("List index out of bounds (0)"));
    // The first five characters are the parameter's name and equals sign in a line such as
    // PATH=C:\course, which leaves C:\course.
    Unit2::ContentRoot = ListBox1->item(0)->text().mid(5);
    TWebBrowser::SetContentRoot(Unit2::ContentRoot);
}

void TForm2::MaskEdit1KeyPress(QObject* Sender, QChar& Key)
{
    if (Key == QChar(13))
        Button1Click(Sender);
}

// Looks the student up by the hash of the typed password. The hasher is built from the store at
// the first attempt and kept in hasher_ for the next ones. The statement is written anew each
// time, so a repeated attempt does not add to the old text.
void TForm2::Button1Click(QObject*)
{
    Query1->SQL->Clear();
    Query1->SQL->Add(QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas"));
    Query1->SQL->Add(QStringLiteral("from fio_student.db f, spec.db s, gruppa.db g"));
    // The student leads to the group and the group to the speciality. If either row is missing the
    // join gives nothing, and the attempt counts as failed just like an unknown password.
    Query1->SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
    // Only the hash of the typed text reaches the engine, as a bound parameter.
    if (!hasher_)
        hasher_ = std::make_unique<PasswordHasher>(PasswordHasher::ForStore(db::Connection(Query1->DatabaseName)));
    const QString typed = MaskEdit1->text();
    // The hash takes tens of milliseconds: made aside while the window repaints; what the
    // user types meanwhile follows once the sign-in is done.
    QVariant lookup;
    const PasswordHasher& hasher = *hasher_;
    // The lambda holds references to local variables and fills lookup, which the next line reads,
    // so RunAside may return only when the work is finished. The text was copied beforehand, so
    // the lambda touches no widget.
    Application->RunAside([&] { lookup = hasher.LookupValue(typed); });
    Query1->SetParam(QStringLiteral("pas"), lookup);
    Query1->Open();

    // Copies the name found and the typed password into the account fields on Panel3. This has to
    // follow Open, which gives DBText1 its row.
    MaskEdit4->setText(DBText1->text());
    MaskEdit2->setText(typed);
    MaskEdit3->setText(typed);

    // A null fio is taken to mean that no student matched.
    if (!VarIsNull(Query1->FieldValues(QStringLiteral("fio")))) {
        Panel2->show();
        Button4->setFocus();
        return;
    }
    // The first two failures bring the count to 1 and 2 and only ask again. The third makes it 3,
    // which is above 2, and the application is told to end. A successful sign-in between them does
    // not reset the count.
    ++Unit2::FailedSignIns;
    if (Unit2::FailedSignIns > 2)
        Application->Terminate();
    Application->ShowMessage(QStringLiteral("Пароль   не  опознан...\nВведите пароль еще раз!"));
}

// Loads the disciplines of the student's speciality into the course window and switches to it. A
// kod_spec of 4 ends the statement with "and(s.kod_spec=4)". Form1 must already exist, as it is
// used without a check.
void TForm2::Button4Click(QObject*)
{
    // Panel2 stays visible when a failed sign-in follows a good one, so the button can be pressed
    // with no student in Query1.
    if (VarIsNull(Query1->FieldValues(QStringLiteral("fio")))) {
        Application->ShowMessage(QStringLiteral("     Необходимо\nзарегистрироваться!!!"));
        return;
    }
    // A press after a failed opening starts from an empty statement, so it can succeed.
    Form1->Query1->SQL->Clear();
    Form1->Query1->SQL->Add(QStringLiteral("select * from disciplina.db d,spec_disc.db s "));
    Form1->Query1->SQL->Add(QStringLiteral("where (d.kod_disz=s.kod_disz)and(s.kod_spec=")
                            + QString::number(VarToInt(Query1->FieldValues(QStringLiteral("kod_spec")))) + QStringLiteral(")"));
    // Opened before the windows change places: if this throws, the student is still at the sign-in
    // window and can press again.
    Form1->Query1->Open();
    Form1->Show();
    // Hidden, not destroyed, because the course window goes on reading Query1.
    Hide();
}

// On Enter in the confirming field, compares the two new passwords. Equal texts are left as they
// are; different ones bring a message, and both fields are emptied so that neither half of the
// pair is kept.
void TForm2::MaskEdit3KeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    if (MaskEdit2->text() != MaskEdit3->text()) {
        Application->ShowMessage(QStringLiteral("Пароли не соответствуют\nповторите ввод еще раз!"));
        MaskEdit2->clear();
        MaskEdit3->clear();
    }
}

void TForm2::Button2Click(QObject*) {}
void TForm2::SpeedButton1Click(QObject*) {}
void TForm2::SpeedButton2Click(QObject*) {}
void TForm2::DBLookupComboBox1Click(QObject*) {}
