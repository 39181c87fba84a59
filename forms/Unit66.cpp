/*
 * Runs a board on which a question and its answer are one row of Table1. The grid, the header
 * texts and the memos all bind to that table through DataSource1, so moving in the grid changes
 * what the right side shows. Asking goes through Button1Click, if wanted the two lookup handlers,
 * and BitBtn1Click; answering goes through Button2Click and BitBtn1Click, which posts the row in
 * both cases. Edit1Change works apart from this and narrows the list. The data sets are opened at
 * activation and closed with the window.
 */
#include "forms/Unit66.h"

#include "frame/Align.h"
#include "frame/Application.h"
#include "frame/Controls.h"
#include "core/Guard.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/DateText.h"
#include "data/Variant.h"
#include "forms/Unit2.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBRichEdit.h"
#include "widgets/DBText.h"

#include <QCheckBox>
#include <algorithm>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

TForm66* Form66 = nullptr;

namespace {

// A filter literal: the text in single quotes, each quote inside doubled, so that typed
// text always stays inside the literal.
QString Literal(const QString& text)
{
    QString s = text;
    // Doubling comes before the outer quotes are added, or those would be doubled too: ab'c
    // becomes 'ab''c'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

TDBText* headerText(QWidget* parent, TDataSource* source, const QString& field, QRect g)
{
    auto* t = new TDBText(parent);
    t->setGeometry(g);
    t->setFont(DesignFont(16, true));
    SetFontColor(t, QColor(0, 0, 128)); // navy
    t->SetDataField(field);
    t->SetDataSource(source);
    return t;
}

QPushButton* button(QWidget* parent, const QString& caption, QRect g)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(g);
    return b;
}

// Children aligned to a group box's client area keep clear of its frame and title.
void ReserveGroupBoxFrame(QGroupBox* box)
{
    // QGroupBox keeps its own initStyleOption protected, so the option is filled by hand with what
    // the style needs to place frame and title.
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = box->alignment();
    const QRect inner = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, box);
    const QRect all = box->rect();
    // Without a usable rectangle there is nothing to subtract; one text line on top and 2 pixels
    // elsewhere stand in.
    if (!inner.isValid() || all.isEmpty()) {
        box->setContentsMargins(2, box->fontMetrics().height(), 2, 2);
        return;
    }
    // Each margin is the distance from the box's edge to the style's contents, with a lower limit.
    // In a box 493 wide, all.right() is 492; contents ending at 489 give a right margin of 3.
    box->setContentsMargins(std::max(2, inner.left() - all.left()), std::max(box->fontMetrics().height(), inner.top() - all.top()),
                            std::max(2, all.right() - inner.right()), std::max(2, all.bottom() - inner.bottom()));
}

// Drop-down buttons as narrow as the classic ones: the lists' buttons fit the room the
// edits lying over them leave at their right-hand end, the date picker shows its date.
// A widget may ask for a narrower button with the property "dropDownWidth".
class NarrowDropDownStyle final : public QProxyStyle {
public:
    static constexpr int ButtonWidth = 17;
    using QProxyStyle::QProxyStyle;
    // Shifts the border between the edit field and the arrow of a combo box; the rectangles of
    // other controls pass through unchanged.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc, const QWidget* w) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc != CC_ComboBox)
            return r;
        int width = ButtonWidth;
        // The property can narrow the button but not widen it: 12 gives 12, 30 gives 17.
        if (w && w->property("dropDownWidth").isValid())
            width = std::min(width, w->property("dropDownWidth").toInt());
        // The arrow is asked for whichever part is wanted, so that both parts are reckoned from
        // the same left edge. An arrow from 60 to 81 with width 17 starts at 65, and the edit
        // field reaches at least 64. An arrow that is already narrower keeps its edge.
        const QRect arrow = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxArrow, w);
        const int left = std::max(arrow.left(), arrow.right() - width + 1);
        if (sc == SC_ComboBoxArrow)
            r.setLeft(left);
        else if (sc == SC_ComboBoxEditField)
            r.setRight(std::max(r.right(), left - 1));
        return r;
    }
};

} // namespace

TForm66::TForm66()
{
    Form66 = this;
    SetCaption(QStringLiteral("Окно   ответов  и  вопросов"));
    SetDesignedSize(720, 429);
    SetDesignedPlace(212, 177);
    QWidget* c = Client();

    // Data components first: the controls bind to them. All closed at start.
    Table1 = new TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->TableName = QStringLiteral("Woprosi.db");
    // Typed filter text need not match the capitals of the stored names.
    Table1->FilterOptions = int(TFilterOption::foCaseInsensitive);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Table1);
    // Another workstation stored the row first: nothing was overwritten, and the board
    // now shows the row as stored.
    On(Table1, &TTable::rowChangedInStore, this, [](bool rowGone) {
        Application->ShowMessage(rowGone ? QStringLiteral("Вопрос уже удален на другом рабочем месте...\n"
                                                          "Ваши изменения не сохранены!")
                                         : QStringLiteral("Вопрос уже изменен на другом рабочем месте...\n"
                                                          "Ваши изменения не сохранены, показана запись из базы!"));
    });
    // Query1 and Query2 feed the two drop-down lists; the lookup handlers read the picked name
    // from the current row of these queries.
    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SQL->Add(QStringLiteral("select fio_uch from fio_uch.db"));
    DataSource2 = new TDataSource(this);
    DataSource2->SetDataSet(Query1);
    Query2 = new TQuery(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    Query2->SQL->Add(QStringLiteral("select fio from fio_student"));
    DataSource3 = new TDataSource(this);
    DataSource3->SetDataSet(Query2);

    // The left side: the filter area over the list.
    Panel1 = new TPanel(c);
    Panel1->SetCaption(QStringLiteral("Panel1"));
    Panel1->resize(217, 395);
    SetAlign(Panel1, TAlign::alLeft);

    Panel4 = new TPanel(Panel1);
    Panel4->SetSingleBorder(true);
    Panel4->resize(215, 128);
    SetAlign(Panel4, TAlign::alTop);
    Label1 = MakeLabel(Panel4, QStringLiteral("Кому вопрос"), 4, 21);
    Label2 = MakeLabel(Panel4, QStringLiteral("От кого вопрос"), 5, 57);
    CheckBox1 = new QCheckBox(QStringLiteral("Вкл/Выкл.  Поиск по условию"), Panel4);
    CheckBox1->setGeometry(3, 1, 193, 17);
    Edit1 = new QLineEdit(Panel4);
    Edit1->setGeometry(4, 34, 201, 21);
    Edit2 = new QLineEdit(Panel4);
    Edit2->setGeometry(6, 70, 202, 21);
    // One style object serves three widgets. setStyle does not take ownership, so the form is made
    // its parent.
    auto* narrow = new NarrowDropDownStyle();
    narrow->setParent(this);
    DateTimePicker1 = new QDateEdit(QDate(2007, 6, 12), Panel4);
    // With a calendar popup the date edit is drawn as a combo box, which is why the narrow style
    // reaches it too.
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(DateFormat());
    {
        // The button gives way (down to 11 pixels) where the system font is wide.
        const int text = DateTimePicker1->fontMetrics().horizontalAdvance(DateText(QDate(2000, 12, 28)));
        // What the 82 pixels of the field leave beside the text: a text 58 wide gives 82 - 4 - 64
        // = 14; one 70 wide would give 2 and is raised to 11.
        DateTimePicker1->setProperty("dropDownWidth", std::clamp(82 - 4 - (text + 6), 11, 17));
        DateTimePicker1->setStyle(narrow);
    }
    DateTimePicker1->setGeometry(126, 96, 82, 21);
    CheckBox2 = new QCheckBox(QStringLiteral("Когда задан"), Panel4);
    CheckBox2->setGeometry(8, 96, 113, 17);

    DBGrid1 = new TDBGrid(Panel1);
    DBGrid1->resize(215, 265);
    DBGrid1->SetColor(QColor(240, 240, 240)); // clMenuBar
    DBGrid1->SetTitleFont(DesignFont(11));
    DBGrid1->AddColumn(QStringLiteral("Komu"), QStringLiteral("Кому задан вопрос"), 103);
    DBGrid1->AddColumn(QStringLiteral("Ot_kogo"), QStringLiteral("От кого"), 90);
    DBGrid1->AddColumn(QStringLiteral("Data"), QStringLiteral("Дата"));
    DBGrid1->SetDataSource(DataSource1);
    SetAlign(DBGrid1, TAlign::alClient);

    // The right side: the current question's header and the commands, the question,
    // the answer.
    Panel2 = new TPanel(c);
    Panel2->SetCaption(QStringLiteral("Panel2"));
    Panel2->resize(495, 395);
    SetAlign(Panel2, TAlign::alClient);

    Panel3 = new TPanel(Panel2);
    Panel3->SetSingleBorder(true);
    Panel3->resize(493, 128);
    SetAlign(Panel3, TAlign::alTop);
    DBText1 = headerText(Panel3, DataSource1, QStringLiteral("Komu"), {16, 32, 457, 25});
    Label5 = MakeLabel(Panel3, QStringLiteral("Вопрос задан             "), 16, 16);
    DBText2 = headerText(Panel3, DataSource1, QStringLiteral("Data"), {152, 16, 153, 17});
    Label6 = MakeLabel(Panel3, QStringLiteral("Спрашивает          "), 16, 68);
    DBText3 = headerText(Panel3, DataSource1, QStringLiteral("Ot_kogo"), {16, 80, 457, 25});
    Button1 = button(Panel3, QStringLiteral("Задать новый вопрос"), {8, 104, 137, 17});

    // Lies over the header texts while a question is being written. It ends at y = 100, so the
    // buttons at 104 stay in reach.
    Panel5 = new TPanel(Panel3);
    Panel5->SetSingleBorder(true);
    Panel5->setGeometry(2, 2, 485, 98);
    Panel5->hide();
    Label4 = MakeLabel(Panel5, QStringLiteral("От кого  вопрос"), 8, 48);
    DBLookupComboBox1 = new TDBLookupComboBox(Panel5);
    DBLookupComboBox1->setStyle(narrow);
    DBLookupComboBox1->setGeometry(8, 24, 465, 21);
    DBLookupComboBox1->KeyField = QStringLiteral("fio_uch");
    DBLookupComboBox1->ListField = QStringLiteral("fio_uch");
    DBLookupComboBox1->SetListSource(DataSource2);
    DBLookupComboBox1->OnClick = [this](QObject* s) { DBLookupComboBox1Click(s); };
    DBLookupComboBox2 = new TDBLookupComboBox(Panel5);
    DBLookupComboBox2->setStyle(narrow);
    DBLookupComboBox2->setGeometry(8, 64, 465, 21);
    DBLookupComboBox2->KeyField = QStringLiteral("fio");
    DBLookupComboBox2->ListField = QStringLiteral("fio");
    DBLookupComboBox2->SetListSource(DataSource3);
    DBLookupComboBox2->OnClick = [this](QObject* s) { DBLookupComboBox2Click(s); };
    // The edits lie over the lists and leave their drop-down buttons free.
    DBEdit1 = new TDBEdit(Panel5);
    // Created after the lists and therefore stacked above them. The widths leave 465 - 446 = 19
    // and 465 - 444 = 21 pixels, enough for the 17-pixel button.
    DBEdit1->setGeometry(8, 24, 446, 21);
    DBEdit1->SetDataField(QStringLiteral("Komu"));
    DBEdit1->SetDataSource(DataSource1);
    DBEdit2 = new TDBEdit(Panel5);
    DBEdit2->setGeometry(8, 64, 444, 21);
    DBEdit2->SetDataField(QStringLiteral("Ot_kogo"));
    DBEdit2->SetDataSource(DataSource1);

    BitBtn1 = button(Panel3, QStringLiteral("Отослать вопрос"), {320, 104, 161, 17});
    BitBtn1->setFont(DesignFont(11, true));
    SetFontColor(BitBtn1, Qt::red);
    QPalette red = BitBtn1->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    BitBtn1->setPalette(red);
    BitBtn1->hide();
    Button2 = button(Panel3, QStringLiteral("Ответить на  вопрос"), {160, 104, 137, 17});

    GroupBox1 = new QGroupBox(QStringLiteral("Вопрос"), Panel2);
    GroupBox1->resize(493, 113);
    // Must follow the resize, since the margins are measured on the box's current rectangle.
    ReserveGroupBoxFrame(GroupBox1);
    SetAlign(GroupBox1, TAlign::alTop);
    DBRichEdit1 = new TDBRichEdit(GroupBox1);
    DBRichEdit1->SetDataField(QStringLiteral("Wopros"));
    // Locked until Button1Click starts a new question; BitBtn1Click locks it again.
    DBRichEdit1->SetReadOnly(true);
    DBRichEdit1->SetDataSource(DataSource1);
    SetAlign(DBRichEdit1, TAlign::alClient);

    GroupBox2 = new QGroupBox(QStringLiteral("Ответ"), Panel2);
    GroupBox2->resize(493, 152);
    ReserveGroupBoxFrame(GroupBox2);
    SetAlign(GroupBox2, TAlign::alClient);
    DBRichEdit2 = new TDBRichEdit(GroupBox2);
    DBRichEdit2->SetDataField(QStringLiteral("Otwet"));
    DBRichEdit2->SetReadOnly(true);
    DBRichEdit2->SetDataSource(DataSource1);
    SetAlign(DBRichEdit2, TAlign::alClient);

    On(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    On(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    On(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    // The boxes and edits share one handler because the filter is built from the state of all of
    // them. They are connected last, when everything the handler reads exists.
    On(CheckBox1, &QCheckBox::toggled, this, [this] { Edit1Change(CheckBox1); });
    On(CheckBox2, &QCheckBox::toggled, this, [this] { Edit1Change(CheckBox2); });
    On(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
    On(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit2); });

    OnActivate = [this] { FormActivate(this); };
    OnClose = [this](TCloseAction& action) { FormClose(this, action); };
}

TForm66::~TForm66()
{
    if (Form66 == this)
        Form66 = nullptr;
}

void TForm66::FormActivate(QObject*)
{
    Table1->Open();
    Query1->Open();
    Query2->Open();
}

void TForm66::FormClose(QObject*, TCloseAction&)
{
    Table1->Close();
    Query1->Close();
    Query2->Close();
}

// Starts a new question: the editing controls appear and an empty row is begun, which the bound
// edits and the memo fill. Nothing is stored before BitBtn1Click posts it.
void TForm66::Button1Click(QObject*)
{
    BitBtn1->show();
    Panel5->show();
    DBRichEdit1->SetReadOnly(false);
    Table1->Insert();
}

void TForm66::DBLookupComboBox1Click(QObject*)
{
    // A row being inserted has to stay in the insert state through this call, as BitBtn1Click
    // later tells a new question by that state.
    Table1->Edit();
    Table1->SetFieldValue(QStringLiteral("Komu"), Query1->FieldValues(QStringLiteral("fio_uch")));
}

// For a new question the name picked here is provisional: BitBtn1Click replaces it when the row is
// sent.
void TForm66::DBLookupComboBox2Click(QObject*)
{
    Table1->Edit();
    Table1->SetFieldValue(QStringLiteral("Ot_kogo"), Query2->FieldValues(QStringLiteral("fio")));
}

// Finishes what either Button1Click or Button2Click began, as both show this button. The name of
// the asker is set for an inserted row alone, so answering leaves it untouched.
void TForm66::BitBtn1Click(QObject*)
{
    Table1->Edit();
    Table1->SetFieldValue(QStringLiteral("data"), QDate::currentDate());
    // A new question is always the current student's, whatever was picked or typed.
    if (Table1->State() == TDataSetState::dsInsert)
        Table1->SetFieldValue(QStringLiteral("Ot_kogo"), Form2->Query1->FieldValues(QStringLiteral("fio")));
    if (Table1->State() == TDataSetState::dsEdit || Table1->State() == TDataSetState::dsInsert)
        Table1->Post();
    // If Post throws, these lines are skipped and the editing controls stay visible.
    Panel5->hide();
    DBRichEdit1->SetReadOnly(true);
    BitBtn1->hide();
}

void TForm66::Button2Click(QObject*)
{
    // A question that already has an answer is not opened for another; the handler returns before
    // it shows or unlocks anything.
    if (!VarIsNull(Table1->FieldValues(QStringLiteral("Otwet"))))
        return;
    BitBtn1->show();
    DBRichEdit2->SetReadOnly(false);
    Table1->Edit();
}

// Rebuilds the whole filter from the controls, whichever of them changed. With "ab" in Edit1, "c"
// in Edit2 and CheckBox2 off, the result is komu='ab*' and Ot_kogo='c*'.
void TForm66::Edit1Change(QObject*)
{
    QString filter;
    if (!Edit1->text().isEmpty())
        filter += QStringLiteral("komu=") + Literal(Edit1->text() + QLatin1Char('*'));
    if (!Edit2->text().isEmpty()) {
        // Joined only to a condition already there, so that Edit2 alone gives no leading "and".
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += QStringLiteral("Ot_kogo=") + Literal(Edit2->text() + QLatin1Char('*'));
    }
    if (CheckBox2->isChecked()) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        // No star here: the date has to match as a whole.
        filter += QStringLiteral("Data=") + Literal(DateText(DateTimePicker1->date()));
    }
    // The text is set even while CheckBox1 is off, so that ticking the box applies the conditions
    // as they stand.
    Table1->SetFilter(filter);
    Table1->SetFiltered(CheckBox1->isChecked());
}
