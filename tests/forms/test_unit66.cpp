// The question board on the live table of questions.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include "frame/Controls.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/DateText.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit66.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBRichEdit.h"
#include "widgets/DBText.h"
#include "data/RtfText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <cstdio>

namespace {

// Full name of the student the tests sign in as. It is also the text the board writes into Ot_kogo
// when a new row is sent, so it serves as the expected asker.
const QString Me = QStringLiteral("Иванов Иван Иванович");
// Goes with Me: seedCourse stores it for that student and SignedIn signs in with it, so the two
// must stay the same value.
const QString MyPassword = QStringLiteral("secret");

// The order of the teachers matters, because tests pick them by position: 0 is Смирнова, 1 is
// O'Brien, 2 is Петров. The apostrophe in O'Brien is there for the filter tests, where it has to
// be doubled inside a quoted literal. The second student, with the password "anna", is the one the
// child processes sign in as.
void seedCourse(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, Me, 10, MyPassword);
    f.addStudent(18, QStringLiteral("Петрова Анна"), 10, QStringLiteral("anna"));
    f.addTeacher(QStringLiteral("Смирнова Ольга Петровна"));
    f.addTeacher(QStringLiteral("O'Brien Kate"));
    f.addTeacher(QStringLiteral("Петров Пётр"));
}

// Three questions: two unanswered, one answered (RTF from an older table).
void seedQuestions(CourseFixture& f)
{
    // Grid row 0, RecNo 1, rowid 1. It has no answer and its asker is not the signed-in student,
    // so tests can tell a kept asker from one stamped with Me.
    f.addQuestion(QStringLiteral("Смирнова Ольга Петровна"), QStringLiteral("Петрова Анна"), QDate(2007, 6, 12),
                  QStringLiteral("Когда зачёт?"));
    // Grid row 1, the only question with an answer. Its answer is RTF with code page 1251 escapes,
    // which the board must show as "Привет".
    f.addQuestion(QStringLiteral("O'Brien Kate"), Me, QDate(2007, 6, 13), QStringLiteral("What is a pointer?"),
                  QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                                 "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}"));
    // Grid row 2, unanswered. The lower-case short form of the name shares its beginning with the
    // first addressee, so a filter such as "сМи" finds both rows only when case is ignored, and
    // "смирнова о." finds this one alone.
    f.addQuestion(QStringLiteral("смирнова о."), Me, QDate(2007, 6, 12), QStringLiteral("Можно пересдать?"));
}

// Types text as key presses; QTest::keyClicks takes Latin-1 only.
void typeText(QWidget* w, const QString& text)
{
    // Qt key codes for ASCII letters equal the upper-case character, so "b" is sent as code 0x42
    // with the text "b". Cyrillic letters have no such code here and go out as Key_unknown; the
    // text argument carries the character that gets typed. The events go straight to the widget,
    // whether or not it has focus.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

void clickRow(TDBGrid* g, int row)
{
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the grid itself. Rows count from 0 here while RecNo counts from 1: clicking row 1 leaves
    // the table at RecNo 2.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
}

// The addressees the board lists.
QStringList listed()
{
    // Reads the grid and not the store, so the result reflects the filter in force and includes a
    // new row that is not yet saved.
    QStringList out;
    for (int r = 0; r < Form66->DBGrid1->RowCount(); ++r)
        out << Form66->DBGrid1->CellText(r, 0);
    return out;
}

// The stored questions in table order: Komu, Ot_kogo, Data (ISO), Wopros text, Otwet text.
QList<QStringList> stored(CourseFixture& f)
{
    // Reads through the fixture, past the board's own table, so it shows only what has really been
    // saved. Ordering by rowid puts the newest question last, at index 3 after the three seeded
    // ones. A null memo and an empty one both come out as empty text, so tests that care about
    // null ask f.value instead.
    QList<QStringList> out;
    for (const QVariantList& r : f.rows(QStringLiteral("select Komu, Ot_kogo, Data, Wopros, Otwet from Woprosi order by rowid")))
        out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), MemoText(r[3]), MemoText(r[4])};
    return out;
}

QString today()
{
    // Same form as the stored Data column, for instance 2007-06-12, so it can be compared with
    // stored() directly. What the board displays is compared with DateText instead.
    return QDate::currentDate().toString(Qt::ISODate);
}

QRect arrowRect(TDBLookupComboBox* combo)
{
    // Asks the current style where it draws the drop-down arrow, since that place differs between
    // styles and between editable and plain boxes. The result is in the combo's own coordinates;
    // add combo->pos() to compare it with its neighbours.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.subControls = QStyle::SC_All;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
}

// One run of the program, signed in as Me. Declare it after the CourseFixture: locals are
// destroyed in reverse order, so the program then ends before the store it works on.
struct SignedIn {
    TextbookHarness h;
    bool ok = false;
    // A constructor has no return value to report a failed sign-in with, so the outcome is kept in
    // ok. A test has to check ok or showBoard() before it touches the form.
    SignedIn() { ok = h.signInAndOpen(MyPassword); }
    // Puts the board on screen once signed in.
    bool showBoard()
    {
        if (ok)
            Form66->Show();
        return ok;
    }
    // Counts errors and plain messages alike, so a test ending with this check shows that the
    // steps before it ran silently.
    bool noBoxes() { return h.boxes().boxes.empty(); }
};

// The course with its three questions.
void seedBoard(CourseFixture& f)
{
    seedCourse(f);
    seedQuestions(f);
}

void typeInto(QWidget* w, const QString& text)
{
    // Focus comes first, as when a user clicks into the field before typing. The filter tests call
    // typeText directly, without this step.
    w->setFocus();
    typeText(w, text);
}

// A new question to the teacher at `teacher` in the list, not yet sent.
void writeQuestion(int teacher, const QString& text)
{
    // Button1 must come first, because it opens the new row that the picked name and the text go
    // into. Without a new row, Pick changes the question that is current, as
    // closingWhileWritingDropsTheRow shows.
    click(Form66->Button1);
    Form66->DBLookupComboBox1->Pick(teacher);
    typeInto(Form66->DBRichEdit1, text);
}

void askQuestion(int teacher, const QString& text)
{
    // The row reaches the store only with the click on BitBtn1, which also fills in the date and
    // the asker. Errors are not checked here; callers look at the boxes or at stored().
    writeQuestion(teacher, text);
    click(Form66->BitBtn1);
}

// "Ответить на  вопрос" on the question at `row`.
void startAnswer(int row)
{
    // The click makes the row current, and Button2 then acts on the current row. On an unanswered
    // question this leaves the table in dsEdit with the answer editor writable; on an answered one
    // Button2 changes nothing.
    clickRow(Form66->DBGrid1, row);
    click(Form66->Button2);
}

void reopenBoard()
{
    // Closing the form closes its data sets and showing it opens them again, so this rereads the
    // store and returns to the first row. Anything being written and not yet sent is lost.
    Form66->close();
    Form66->Show();
}

// The question panel open for writing, with its send button.
void verifyWritingAQuestion()
{
    // A failing QVERIFY returns only from this helper. The calling test is marked as failed but
    // goes on with its next line.
    QVERIFY(Form66->Panel5->isVisible());
    QVERIFY(Form66->BitBtn1->isVisible());
    QVERIFY(!Form66->DBRichEdit1->isReadOnly());
}

} // namespace

// Every test builds its own CourseFixture and signs in anew, so rowids and grid rows start from
// the same seeded state and the tests do not depend on their order. Form66 is reached through its
// global pointer, which is used only after the sign-in has succeeded.
class TestUnit66 : public QObject {
    Q_OBJECT

private slots:
    // Expected dates are written out as 12.06.2007, both in the grid and in the filter text, so
    // the date format must not depend on the machine's locale.
    void initTestCase() { SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanupTestCase() { ResetDateTextLocale(); }

    void boardAsDesigned()
    {
        CourseFixture f;
        seedCourse(f);
        SignedIn s;
        QVERIFY(s.ok);
        // This and the next check must come before Show, because showing the form is what opens
        // the table and both queries.
        QVERIFY(!Form66->Table1->Active()); // closed until shown
        QVERIFY(!Form66->Query1->Active() && !Form66->Query2->Active());
        Form66->Show();
        QCOMPARE(Form66->Caption(), QStringLiteral("Окно   ответов  и  вопросов"));
        QCOMPARE(Form66->pos(), QPoint(212, 177));
        // The two main panels share this area without a gap: 217 + 495 = 712 wide, both 395 high.
        QCOMPARE(Form66->Client()->size(), QSize(712, 395));
        QCOMPARE(Form66->Panel1->geometry(), QRect(0, 0, 217, 395));
        QCOMPARE(Form66->Panel2->geometry(), QRect(217, 0, 495, 395));
        // Inside Panel1 a border of one pixel is left free: the panel ends at 1 + 128 = 129, where
        // the grid begins, and the grid ends at 129 + 265 = 394 of 395.
        QCOMPARE(Form66->Panel4->geometry(), QRect(1, 1, 215, 128));
        QCOMPARE(Form66->DBGrid1->geometry(), QRect(1, 129, 215, 265));
        // The right side stacks the same way: 1 + 128 = 129, then 129 + 113 = 242, then 242 + 152
        // = 394, again one pixel short of the panel's height.
        QCOMPARE(Form66->Panel3->geometry(), QRect(1, 1, 493, 128));
        QCOMPARE(Form66->GroupBox1->geometry(), QRect(1, 129, 493, 113));
        QCOMPARE(Form66->GroupBox2->geometry(), QRect(1, 242, 493, 152));
        QVERIFY(Form66->GroupBox1->contentsRect().contains(Form66->DBRichEdit1->geometry()));
        QVERIFY(Form66->DBRichEdit1->y() > Form66->GroupBox1->fontMetrics().height() / 2); // under its title

        // Each rectangle is relative to the widget's own parent, so equal numbers do not mean the
        // same place on the form. The DBEdit and DBLookupComboBox pairs are the exception: they
        // share Panel5 and the same corner on purpose, and only their widths differ.
        const QList<QPair<QWidget*, QRect>> places{
            {Form66->CheckBox1, {3, 1, 193, 17}},     {Form66->Edit1, {4, 34, 201, 21}},
            {Form66->Edit2, {6, 70, 202, 21}},        {Form66->DateTimePicker1, {126, 96, 82, 21}},
            {Form66->CheckBox2, {8, 96, 113, 17}},    {Form66->DBText1, {16, 32, 457, 25}},
            {Form66->DBText2, {152, 16, 153, 17}},    {Form66->DBText3, {16, 80, 457, 25}},
            {Form66->Button1, {8, 104, 137, 17}},     {Form66->Panel5, {2, 2, 485, 98}},
            {Form66->DBLookupComboBox1, {8, 24, 465, 21}}, {Form66->DBLookupComboBox2, {8, 64, 465, 21}},
            {Form66->DBEdit1, {8, 24, 446, 21}},      {Form66->DBEdit2, {8, 64, 444, 21}},
            {Form66->BitBtn1, {320, 104, 161, 17}},   {Form66->Button2, {160, 104, 137, 17}},
        };
        for (const auto& [w, r] : places)
            QCOMPARE(w->geometry(), r);
        QCOMPARE(Form66->Label1->pos(), QPoint(4, 21));
        QCOMPARE(Form66->Label2->pos(), QPoint(5, 57));
        QCOMPARE(Form66->Label5->pos(), QPoint(16, 16));
        QCOMPARE(Form66->Label6->pos(), QPoint(16, 68));
        QCOMPARE(Form66->Label4->pos(), QPoint(8, 48));

        QCOMPARE(Form66->Label1->text(), QStringLiteral("Кому вопрос"));
        QCOMPARE(Form66->Label2->text(), QStringLiteral("От кого вопрос"));
        QCOMPARE(Form66->CheckBox1->text(), QStringLiteral("Вкл/Выкл.  Поиск по условию"));
        QCOMPARE(Form66->CheckBox2->text(), QStringLiteral("Когда задан"));
        QCOMPARE(Form66->Label5->text(), QStringLiteral("Вопрос задан             "));
        QCOMPARE(Form66->Label6->text(), QStringLiteral("Спрашивает          "));
        QCOMPARE(Form66->Label4->text(), QStringLiteral("От кого  вопрос"));
        QCOMPARE(Form66->Button1->text(), QStringLiteral("Задать новый вопрос"));
        QCOMPARE(Form66->BitBtn1->text(), QStringLiteral("Отослать вопрос"));
        QCOMPARE(Form66->Button2->text(), QStringLiteral("Ответить на  вопрос"));
        QCOMPARE(Form66->GroupBox1->title(), QStringLiteral("Вопрос"));
        QCOMPARE(Form66->GroupBox2->title(), QStringLiteral("Ответ"));
        QCOMPARE(Form66->Panel1->Caption(), QStringLiteral("Panel1"));
        QCOMPARE(Form66->Panel2->Caption(), QStringLiteral("Panel2"));
        QVERIFY(Form66->BitBtn1->font().bold());
        QCOMPARE(Form66->BitBtn1->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QCOMPARE(FontColor(Form66->DBText1), QColor(0, 0, 128));
        QCOMPARE(Form66->DBText3->font().pixelSize(), 16);

        // The list: three columns, read-only, menu-bar colour.
        QCOMPARE(Form66->DBGrid1->Columns().size(), 3);
        QCOMPARE(Form66->DBGrid1->Columns()[0].Title, QStringLiteral("Кому задан вопрос"));
        QCOMPARE(Form66->DBGrid1->Columns()[1].Title, QStringLiteral("От кого"));
        QCOMPARE(Form66->DBGrid1->Columns()[2].Title, QStringLiteral("Дата"));
        QCOMPARE(Form66->DBGrid1->horizontalHeader()->sectionSize(0), 103);
        QCOMPARE(Form66->DBGrid1->horizontalHeader()->sectionSize(1), 90);
        QCOMPARE(Form66->DBGrid1->Color(), QColor(240, 240, 240));

        // Initial states.
        QVERIFY(Form66->Panel5->isHidden());
        // isHidden tells whether the widget itself was hidden. !isVisible() would also be true
        // because of a hidden parent and so would prove less.
        QVERIFY(Form66->BitBtn1->isHidden());
        QVERIFY(Form66->DBRichEdit1->ReadOnly() && Form66->DBRichEdit2->ReadOnly());
        QVERIFY(!Form66->CheckBox1->isChecked() && !Form66->CheckBox2->isChecked());
        QVERIFY(Form66->Edit1->text().isEmpty() && Form66->Edit2->text().isEmpty());
        QCOMPARE(Form66->DateTimePicker1->date(), QDate(2007, 6, 12));
        QCOMPARE(Form66->DateTimePicker1->text(), QStringLiteral("12.06.2007"));
        const QLineEdit* dateField = Form66->DateTimePicker1->findChild<QLineEdit*>();
        // The picker is only 82 pixels wide, so this makes sure its inner edit still has room for
        // all ten characters of the date plus 4 pixels.
        QVERIFY(dateField->width() >= dateField->fontMetrics().horizontalAdvance(QStringLiteral("12.06.2007")) + 4);
        QVERIFY(Form66->Table1->Filter.isEmpty());
        QVERIFY(!Form66->Table1->Filtered());
        QCOMPARE(Form66->Table1->TableName, QStringLiteral("Woprosi.db"));
        // Case-insensitive matching is the only option set; it is what lets "сМи" find "Смирнова"
        // in the filter tests.
        QCOMPARE(Form66->Table1->FilterOptions, int(TFilterOption::foCaseInsensitive));
        QCOMPARE(Form66->Query1->SQL->Lines(), QStringList{QStringLiteral("select fio_uch from fio_uch.db")});
        QCOMPARE(Form66->Query2->SQL->Lines(), QStringList{QStringLiteral("select fio from fio_student")});
        QVERIFY(s.noBoxes());
    }

    void editsLieOverTheListsLeavingTheirButtons()
    {
        CourseFixture f;
        seedCourse(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // The panel has to be open before the checks below, since childAt finds only visible
        // widgets.
        click(Form66->Button1);
        QVERIFY(Form66->Panel5->isVisible());
        for (auto [combo, edit] : {std::pair{Form66->DBLookupComboBox1, Form66->DBEdit1},
                                   std::pair{Form66->DBLookupComboBox2, Form66->DBEdit2}}) {
            // Worked for the first pair: the edit starts at 8 and is 446 wide, so its last pixel
            // is 453 and the arrow may start at 454 or later, while the combo reaches to 472. The
            // second edit is 444 wide and ends at 451. The arrow rectangle is moved by the combo's
            // position first, to bring both into Panel5's coordinates.
            const QRect arrow = arrowRect(combo).translated(combo->pos());
            QVERIFY2(arrow.left() >= edit->geometry().right() + 1,
                     qPrintable(QStringLiteral("arrow at %1, edit ends at %2").arg(arrow.left()).arg(edit->geometry().right())));
            QCOMPARE(Form66->Panel5->childAt(arrow.center()), static_cast<QWidget*>(combo));
            // Edit and combo overlap here, so getting the edit back proves that it is stacked
            // above the combo. Creating or raising them in another order would break this.
            QCOMPARE(Form66->Panel5->childAt(edit->geometry().center()), static_cast<QWidget*>(edit));
            // The uncovered button opens the list.
            QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center() - combo->pos());
            QVERIFY(combo->view()->isVisible());
            // The list is closed again so that the second pair is not clicked while a popup is
            // still open.
            combo->hidePopup();
        }
        // Panel5 covers the header texts, not the command buttons.
        QCOMPARE(Form66->Panel3->childAt(Form66->DBText1->geometry().center())->parentWidget(),
                 static_cast<QWidget*>(Form66->Panel5));
        // Panel5 covers the heights 2 to 99 of Panel3 and the three buttons start at 104, so they
        // stay within reach while a question is written.
        QCOMPARE(Form66->Panel3->childAt(Form66->Button1->geometry().center()), static_cast<QWidget*>(Form66->Button1));
        QCOMPARE(Form66->Panel3->childAt(Form66->BitBtn1->geometry().center()), static_cast<QWidget*>(Form66->BitBtn1));
        QCOMPARE(Form66->Panel3->childAt(Form66->Button2->geometry().center()), static_cast<QWidget*>(Form66->Button2));
        // The lists offer every teacher and every student.
        QCOMPARE(Form66->DBLookupComboBox1->count(), 3);
        QCOMPARE(Form66->DBLookupComboBox1->itemText(1), QStringLiteral("O'Brien Kate"));
        QCOMPARE(Form66->DBLookupComboBox2->count(), 2);
    }

    void activationOpensAndCloseClosesTheDataSets()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // A single Show opens all three data sets: the questions, and the teachers and students
        // for the two lists.
        QVERIFY(Form66->Table1->Active() && Form66->Query1->Active() && Form66->Query2->Active());
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("Смирнова Ольга Петровна"), QStringLiteral("O'Brien Kate"),
                              QStringLiteral("смирнова о.")}));
        QCOMPARE(Form66->DBGrid1->CellText(1, 2), QStringLiteral("13.06.2007"));
        // The header and the memos follow the current row.
        QCOMPARE(Form66->DBText1->text(), QStringLiteral("Смирнова Ольга Петровна"));
        QCOMPARE(Form66->DBText2->text(), QStringLiteral("12.06.2007"));
        QCOMPARE(Form66->DBText3->text(), QStringLiteral("Петрова Анна"));
        QCOMPARE(Form66->DBRichEdit1->Text(), QStringLiteral("Когда зачёт?"));
        clickRow(Form66->DBGrid1, 1);
        QCOMPARE(Form66->DBText1->text(), QStringLiteral("O'Brien Kate"));
        QCOMPARE(Form66->DBRichEdit2->Text(), QStringLiteral("Привет")); // RTF memo, code page 1251
        QCOMPARE(Form66->DBRichEdit1->Text(), QStringLiteral("What is a pointer?"));
        // Coming back from another window reopens nothing: the current row stays.
        Form1->Show();
        Form66->Show();
        // RecNo 2 is the row clicked before leaving. Had the activation reopened the table, it
        // would stand at 1, as it does after the real close and Show further down.
        QCOMPARE(Form66->Table1->RecNo(), 2);
        Form66->close();
        QVERIFY(!Form66->isVisible());
        QVERIFY(!Form66->Table1->Active() && !Form66->Query1->Active() && !Form66->Query2->Active());
        // The grid takes its rows from the table, so a closed table leaves it empty even though
        // the questions are still stored.
        QCOMPARE(Form66->DBGrid1->RowCount(), 0);
        Form66->Show();
        QVERIFY(Form66->Table1->Active());
        QCOMPARE(Form66->Table1->RecNo(), 1);
        QVERIFY(s.noBoxes());
    }

    void askAQuestionAsTheCurrentStudent()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        click(Form66->Button1);
        QVERIFY(Form66->BitBtn1->isVisible());
        QVERIFY(Form66->Panel5->isVisible());
        QVERIFY(!Form66->DBRichEdit1->isReadOnly());
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsInsert);
        // Three stored questions plus the new row, which the grid already shows although nothing
        // has been saved.
        QCOMPARE(Form66->DBGrid1->RowCount(), 4);
        QCOMPARE(Form66->DBEdit1->text(), QString());

        Form66->DBLookupComboBox1->Pick(2); // Петров Пётр
        QCOMPARE(Form66->DBEdit1->text(), QStringLiteral("Петров Пётр"));
        // Another asker is chosen and then edited by hand, to show further down that sending
        // replaces both with the signed-in student.
        Form66->DBLookupComboBox2->Pick(1); // another student...
        QCOMPARE(Form66->DBEdit2->text(), QStringLiteral("Петрова Анна"));
        typeInto(Form66->DBEdit2, QStringLiteral(" и другие")); // ...and typed over
        // The typed text reaches the field at once, without leaving the edit, so the asker really
        // differs from Me just before the send.
        QCOMPARE(Form66->Table1->FieldValues(QStringLiteral("Ot_kogo")).toString(), QStringLiteral("Петрова Анна и другие"));
        typeInto(Form66->DBRichEdit1, QStringLiteral("Где найти задание?"));
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsInsert);
        click(Form66->BitBtn1);

        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
        QVERIFY(Form66->Panel5->isHidden());
        QVERIFY(Form66->BitBtn1->isHidden());
        QVERIFY(Form66->DBRichEdit1->isReadOnly());
        const QList<QStringList> rows = stored(f);
        QCOMPARE(rows.size(), 4);
        // The asker is Me in spite of the name entered above: on a new row the send overwrites
        // Ot_kogo and sets Data to today.
        QCOMPARE(rows[3], (QStringList{QStringLiteral("Петров Пётр"), Me, today(), QStringLiteral("Где найти задание?"), QString()}));
        // stored() has turned the memo into plain text, so the raw column is read here to see that
        // the question was saved as RTF.
        QVERIFY(IsRtf(f.value(QStringLiteral("select Wopros from Woprosi where rowid=4")).toString()));
        // Asked directly because stored() shows null and empty text alike. An answer nobody wrote
        // must stay null.
        QVERIFY(f.value(QStringLiteral("select Otwet from Woprosi where rowid=4")).isNull());
        QCOMPARE(Form66->DBText3->text(), Me);
        QCOMPARE(Form66->DBText2->text(), DateText(QDate::currentDate()));
        QVERIFY(s.noBoxes());
    }

    void sendingChecksNothingElse()
    {
        CourseFixture f;
        seedCourse(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        click(Form66->Button1);
        click(Form66->BitBtn1);
        // A question without addressee and text is accepted. Only the two stamped columns, asker
        // and date, are filled.
        QCOMPARE(stored(f), (QList<QStringList>{{QString(), Me, today(), QString(), QString()}}));
        QVERIFY(s.noBoxes());
    }

    void answerAQuestion()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // Grid row 2 is the third question, so its result is read from stored(f)[2].
        startAnswer(2);
        QVERIFY(Form66->BitBtn1->isVisible());
        QVERIFY(Form66->Panel5->isHidden());
        QVERIFY(!Form66->DBRichEdit2->isReadOnly());
        QVERIFY(Form66->DBRichEdit1->isReadOnly());
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsEdit);
        typeInto(Form66->DBRichEdit2, QStringLiteral("Да, в пятницу."));
        click(Form66->BitBtn1);
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
        QVERIFY(Form66->BitBtn1->isHidden());
        // Sending an answer moves Data from 2007-06-12 to today. Addressee, asker and question
        // text stay as they were.
        QCOMPARE(stored(f)[2], (QStringList{QStringLiteral("смирнова о."), Me, today(), QStringLiteral("Можно пересдать?"),
                                             QStringLiteral("Да, в пятницу.")}));
        QCOMPARE(stored(f)[0][2], QStringLiteral("2007-06-12")); // other rows untouched
        // The answer editor stays editable: typing on another row edits that row, stored on leaving.
        QVERIFY(!Form66->DBRichEdit2->isReadOnly());
        clickRow(Form66->DBGrid1, 0);
        QCOMPARE(Form66->DBRichEdit2->Text(), QString());
        typeInto(Form66->DBRichEdit2, QStringLiteral("Ok"));
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsEdit);
        QCOMPARE(Form66->DBGrid1->Indicator(0), QStringLiteral("I"));
        // Moving to another row saves the pending edit. This path goes round BitBtn1, which is why
        // the date checked below is still the old one.
        clickRow(Form66->DBGrid1, 1);
        QCOMPARE(stored(f)[0][4], QStringLiteral("Ok"));
        QCOMPARE(stored(f)[0][2], QStringLiteral("2007-06-12")); // no date stamp without sending
        QVERIFY(s.noBoxes());
    }

    void answerOnAnAnsweredQuestionDoesNothing()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // Row 1 already has an answer, so Button2 leaves the table in dsBrowse and opens neither
        // the editor nor the send button.
        startAnswer(1);
        QVERIFY(Form66->BitBtn1->isHidden());
        QVERIFY(Form66->DBRichEdit2->isReadOnly());
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
    }

    void answerOnAnEmptyBoardStartsANewRow()
    {
        CourseFixture f;
        seedCourse(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // With no question there is no row to edit, so the table ends up in dsInsert. The send
        // then treats it as a new row and stamps the asker as well as the date.
        click(Form66->Button2);
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsInsert);
        QVERIFY(Form66->BitBtn1->isVisible());
        typeInto(Form66->DBRichEdit2, QStringLiteral("answer"));
        click(Form66->BitBtn1);
        // A new row: the asker is the current student.
        QCOMPARE(stored(f), (QList<QStringList>{{QString(), Me, today(), QString(), QStringLiteral("answer")}}));
    }

    void sendAfterMovingInTheList()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // An untouched new row is dropped by the move; the send stamps the row now current.
        click(Form66->Button1);
        // The move cancels the insert because nothing was written in it, and the grid goes back
        // from four rows to three.
        clickRow(Form66->DBGrid1, 1);
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        QVERIFY(Form66->Panel5->isVisible()); // the panel stays as it was
        QVERIFY(Form66->BitBtn1->isVisible());
        click(Form66->BitBtn1);
        QList<QStringList> rows = stored(f);
        QCOMPARE(rows.size(), 3);
        // This row was dated 2007-06-13. The send acts on whichever row is current, even though
        // the panel was opened for a new question.
        QCOMPARE(rows[1][2], today());
        QCOMPARE(rows[1][1], Me);
        QCOMPARE(rows[1][0], QStringLiteral("O'Brien Kate"));
        QVERIFY(Form66->Panel5->isHidden());

        // A written new row is stored by the move, without date or asker stamp.
        click(Form66->Button1);
        typeInto(Form66->DBRichEdit1, QStringLiteral("draft"));
        clickRow(Form66->DBGrid1, 0);
        rows = stored(f);
        QCOMPARE(rows.size(), 4);
        // The addressee, asker and date are empty because the date and asker are filled in by the
        // send button and not by the saving of the row.
        QCOMPARE(rows[3], (QStringList{QString(), QString(), QString(), QStringLiteral("draft"), QString()}));
        click(Form66->BitBtn1); // now stamps the first row
        QCOMPARE(stored(f)[0][2], today());
        QCOMPARE(stored(f)[0][1], QStringLiteral("Петрова Анна")); // an existing row keeps its asker
    }

    void closingWhileWritingDropsTheRow()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        writeQuestion(0, QStringLiteral("lost"));
        Form66->close();
        // Unlike a move in the list, closing the form cancels the pending insert even when text
        // was written.
        QCOMPARE(stored(f).size(), 3);
        Form66->Show();
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
        // The form keeps its writing state across close and Show: the panel, the send button and
        // the editor stay open although the new row is gone.
        verifyWritingAQuestion();
        // Picking a name now edits the current row.
        Form66->DBLookupComboBox1->Pick(2);
        // There is no pending insert any more, so the picked name goes into RecNo 1, an existing
        // question.
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsEdit);
        QCOMPARE(Form66->Table1->RecNo(), 1);
        click(Form66->BitBtn1);
        QCOMPARE(stored(f)[0][0], QStringLiteral("Петров Пётр"));
        // The row was edited and not inserted, so the send leaves its asker alone.
        QCOMPARE(stored(f)[0][1], QStringLiteral("Петрова Анна"));

        // An answer being written is dropped the same way.
        startAnswer(2);
        typeInto(Form66->DBRichEdit2, QStringLiteral("lost too"));
        Form66->close();
        // Null, not merely empty: the cancelled edit wrote nothing to the question.
        QVERIFY(f.value(QStringLiteral("select Otwet from Woprosi where rowid=3")).isNull());
        QVERIFY(s.noBoxes());
    }

    void failingSendKeepsTheRowForAnotherTry()
    {
        CourseFixture f;
        seedCourse(f);
        // Makes the store itself refuse a question without text, so the first send fails while
        // saving. An untouched memo is saved as null, which is what the trigger looks for.
        f.exec(QStringLiteral("CREATE TRIGGER need_text BEFORE INSERT ON Woprosi WHEN NEW.Wopros IS NULL "
                              "BEGIN SELECT RAISE(ABORT, 'Question text required'); END"));
        SignedIn s;
        QVERIFY(s.showBoard());
        click(Form66->Button1);
        Form66->DBLookupComboBox1->Pick(0);
        click(Form66->BitBtn1);
        // The trigger's text reaches the user with a full stop added at the end.
        QCOMPARE(s.h.errors(), QStringList{QStringLiteral("Question text required.")});
        // The row must still be in dsInsert after the failure, with the picked teacher in place,
        // so that the user can add the text and send again without starting over.
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsInsert);
        verifyWritingAQuestion();
        QCOMPARE(Form66->DBEdit1->text(), QStringLiteral("Смирнова Ольга Петровна"));
        typeInto(Form66->DBRichEdit1, QStringLiteral("text"));
        click(Form66->BitBtn1);
        // Exactly one row: the refused attempt left nothing behind and the second one saved it
        // with its stamps.
        QCOMPARE(stored(f), (QList<QStringList>{{QStringLiteral("Смирнова Ольга Петровна"), Me, today(), QStringLiteral("text"), QString()}}));
        QVERIFY(Form66->Panel5->isHidden());
    }

    void filterByAddresseeAskerAndDate()
    {
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // Typing builds the filter whether it is on or not.
        typeText(Form66->Edit1, QStringLiteral("сМи"));
        // The star at the end makes the condition match by beginning, so "сМи" covers both
        // spellings of Смирнова.
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("komu='сМи*'"));
        QVERIFY(!Form66->Table1->Filtered());
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        click(Form66->CheckBox1);
        QVERIFY(Form66->Table1->Filtered());
        QCOMPARE(listed(), (QStringList{QStringLiteral("Смирнова Ольга Петровна"), QStringLiteral("смирнова о.")}));
        // Each keystroke narrows the list.
        typeText(Form66->Edit1, QStringLiteral("рнова о."));
        // The edit now holds "сМирнова о.". "Смирнова Ольга Петровна" has "л" where the full stop
        // is, so it drops out.
        QCOMPARE(listed(), QStringList{QStringLiteral("смирнова о.")});
        Form66->Edit1->clear();
        typeText(Form66->Edit1, QStringLiteral("с"));
        typeText(Form66->Edit2, QStringLiteral("иВАН"));
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("komu='с*' and Ot_kogo='иВАН*'"));
        // The addressee condition keeps rows 0 and 2, the asker condition rows 1 and 2; joined by
        // "and", only row 2 is left.
        QCOMPARE(listed(), QStringList{QStringLiteral("смирнова о.")});
        Form66->Edit1->clear(); // an emptied edit drops its condition
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("Ot_kogo='иВАН*'"));
        QCOMPARE(listed(), (QStringList{QStringLiteral("O'Brien Kate"), QStringLiteral("смирнова о.")}));
        click(Form66->CheckBox2);
        // The date enters the filter in the displayed form, 12.06.2007, and not in the stored ISO
        // form. Of the two questions from Иванов, only the one to "смирнова о." has this date.
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("Ot_kogo='иВАН*' and Data='12.06.2007'"));
        QCOMPARE(listed(), QStringList{QStringLiteral("смирнова о.")});
        // The date alone filters nothing again until an edit or a box changes.
        Form66->DateTimePicker1->setDate(QDate(2007, 6, 13));
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("Ot_kogo='иВАН*' and Data='12.06.2007'"));
        Form66->Edit2->clear();
        // Clearing the edit rebuilds the whole filter, so the asker condition goes and the date
        // set a moment ago is picked up in the same step.
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("Data='13.06.2007'"));
        QCOMPARE(listed(), QStringList{QStringLiteral("O'Brien Kate")});
        // Off shows every row; on again rebuilds from the edits and the date box.
        click(Form66->CheckBox1);
        QVERIFY(!Form66->Table1->Filtered());
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        typeText(Form66->Edit1, QStringLiteral("o'"));
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        click(Form66->CheckBox1);
        // The filter is made of the text typed while the box was off and the date box, which is
        // still checked. The typed quote is doubled, so o' becomes 'o''*'.
        QCOMPARE(Form66->Table1->Filter, QStringLiteral("komu='o''*' and Data='13.06.2007'"));
        QCOMPARE(listed(), QStringList{QStringLiteral("O'Brien Kate")});
        QVERIFY(s.noBoxes());
    }

    void typedQuotesStayInsideTheLiteral_data()
    {
        QTest::addColumn<QString>("typed");
        // The exact filter text expected after typing, with quotes doubled; the next column holds
        // the addressees that should remain in the list.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("quote matched literally") << QStringLiteral("O'b") << QStringLiteral("komu='O''b*'")
                                                 << QStringList{QStringLiteral("O'Brien Kate")};
        // Reads as an opening quote, a doubled quote for the typed one, the star and the closing
        // quote. No addressee begins with a quote, so the list is empty.
        QTest::newRow("quote alone") << QStringLiteral("'") << QStringLiteral("komu='''*'") << QStringList{};
        // Everything typed stays one literal, and no name begins that way. If the typed quote
        // ended the literal, the rest would act as a second condition and bring rows back into the
        // list.
        QTest::newRow("no way out of the literal")
            << QStringLiteral("x' or komu<>'") << QStringLiteral("komu='x'' or komu<>''*'") << QStringList{};
        // The quote at the end is part of the name searched for. "O'Brien Kate" has no such
        // character, so it no longer matches.
        QTest::newRow("quote at the end") << QStringLiteral("O'Brien Kate'") << QStringLiteral("komu='O''Brien Kate''*'")
                                          << QStringList{};
    }
    void typedQuotesStayInsideTheLiteral()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QStringList, rows);
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        // The filter is switched on before typing, so it is applied after every key. With no box
        // at the end, the half-typed forms were accepted too, not just the final text.
        click(Form66->CheckBox1);
        typeText(Form66->Edit1, typed);
        QCOMPARE(Form66->Table1->Filter, filter);
        QCOMPARE(listed(), rows);
        QVERIFY(s.noBoxes());
    }

    void aQuestionSurvivesClosingAndReopening()
    {
        CourseFixture f;
        seedCourse(f);
        {
            // The inner block ends the first run of the program before the second one starts. The
            // fixture is declared outside it, so the store lives on for both.
            SignedIn s;
            QVERIFY(s.showBoard());
            askQuestion(1, QStringLiteral("Вопрос с 'кавычкой'"));
            reopenBoard();
            QCOMPARE(listed(), QStringList{QStringLiteral("O'Brien Kate")});
            QCOMPARE(Form66->DBRichEdit1->Text(), QStringLiteral("Вопрос с 'кавычкой'"));
        }
        // The whole program again, on the same store.
        SignedIn again;
        QVERIFY(again.showBoard());
        QCOMPARE(Form66->DBGrid1->RowCount(), 1);
        QCOMPARE(Form66->DBText3->text(), Me);
        QCOMPARE(Form66->DBRichEdit1->Text(), QStringLiteral("Вопрос с 'кавычкой'"));
    }

    // Two copies of the program on one store: this board has read a question, the other
    // copy answers it first. This board's answer (sent, or stored by moving in the list
    // after an earlier answer left the editor open) must not replace the other one.
    void aSecondAnswerDoesNotReplaceTheFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        // The full text of the box is compared, line break included. Sending and moving in the
        // list must give the same message for the same conflict.
        const QString changed = QStringLiteral("Вопрос уже изменен на другом рабочем месте...\n"
                                               "Ваши изменения не сохранены, показана запись из базы!");
        QTest::newRow("sent") << "send" << changed;
        QTest::newRow("stored by moving in the list") << "move" << changed;
        QTest::newRow("question deleted meanwhile")
            << "delete" << QStringLiteral("Вопрос уже удален на другом рабочем месте...\nВаши изменения не сохранены!");
    }
    void aSecondAnswerDoesNotReplaceTheFirst()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        CourseFixture f;
        seedBoard(f);
        SignedIn s;
        QVERIFY(s.showBoard());
        if (how == QLatin1String("move")) {
            // An ordinary answer on row 2 comes first, because it leaves the answer editor
            // writable. Typing on row 0 then starts an edit without Button2, and moving away will
            // save it.
            startAnswer(2);
            typeInto(Form66->DBRichEdit2, QStringLiteral("Да."));
            click(Form66->BitBtn1);
            clickRow(Form66->DBGrid1, 0);
            QVERIFY(!Form66->DBRichEdit2->isReadOnly());
        } else {
            startAnswer(0);
        }
        typeInto(Form66->DBRichEdit2, QStringLiteral("Мой ответ"));
        // The row must already be in edit before the other copy writes. That way this board holds
        // the old contents when it tries to save.
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsEdit);

        if (how == QLatin1String("delete")) {
            f.exec(QStringLiteral("delete from Woprosi where rowid=1"));
        } else {
            QProcess child;
            // Starts this same test program again in its child role. main sees the flag and signs
            // in as the student with the password "anna".
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child-answer"), QStringLiteral("anna"), QStringLiteral("Первый ответ")});
            QVERIFY(child.waitForFinished(60000));
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            // The child ends with code 3 if any box came up, and prints "stored" only after its
            // answer went through. Without this check the conflict below might not have been set
            // up at all.
            QVERIFY2(child.exitCode() == 0 && out.contains(QStringLiteral("stored")),
                     qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
        }
        // Taken after the other copy's change and before this board's attempt, so comparing with
        // it later shows whether this board wrote anything.
        const QList<QStringList> before = stored(f);

        if (how == QLatin1String("move"))
            clickRow(Form66->DBGrid1, 1);
        else
            click(Form66->BitBtn1);

        // The conflict is reported as a message to the user and not as an error, and only once.
        QCOMPARE(s.h.messages(), QStringList{message});
        QVERIFY(s.h.errors().isEmpty());
        QCOMPARE(stored(f), before); // nothing overwritten
        QCOMPARE(Form66->Table1->State(), TDataSetState::dsBrowse);
        if (how == QLatin1String("delete")) {
            // The deleted question has left the list too. The remaining checks need that row, so
            // this case ends here.
            QCOMPARE(listed(), (QStringList{QStringLiteral("O'Brien Kate"), QStringLiteral("смирнова о.")}));
            return;
        }
        QCOMPARE(before[0][4], QStringLiteral("Первый ответ"));
        // The board shows the stored row, read again; the other tables were not reread.
        QCOMPARE(Form66->DBGrid1->RowCount(), 3);
        if (how == QLatin1String("move")) {
            // The refused save does not stop the move: the board stands on the row that was
            // clicked. The test goes back to row 0 to look at the answer there.
            QCOMPARE(Form66->Table1->RecNo(), 2);
            clickRow(Form66->DBGrid1, 0);
        }
        QCOMPARE(Form66->Table1->RecNo(), 1);
        QCOMPARE(Form66->DBRichEdit2->Text(), QStringLiteral("Первый ответ"));
        // The date is today's because the other copy stamped it when it sent its answer.
        QCOMPARE(Form66->DBText2->text(), DateText(QDate::currentDate()));
        // The question now has an answer: answering it again does nothing.
        Form66->BitBtn1->hide();
        click(Form66->Button2);
        QVERIFY(Form66->BitBtn1->isHidden());
        QCOMPARE(s.h.messages().size(), 1);
    }

    void anotherProcessSeesTheQuestionAfterReopening()
    {
        CourseFixture f;
        seedCourse(f);
        f.addQuestion(QStringLiteral("Петров Пётр"), Me, QDate(2007, 6, 12), QStringLiteral("from the first"));
        SignedIn s;
        QVERIFY(s.showBoard());
        QCOMPARE(Form66->DBGrid1->RowCount(), 1);

        // A second copy of the program on the same store asks as another student.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child-board"), QStringLiteral("anna"), QStringLiteral("from the second")});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
        // The child prints its "seen" lines before it asks, so this shows that it read the
        // question from the common store.
        QVERIFY2(out.contains(QStringLiteral("seen: from the first")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("stored")), qPrintable(out));

        QCOMPARE(Form66->DBGrid1->RowCount(), 1); // the open board does not change by itself
        // Closing and showing the form reads the table again, which is how the other copy's
        // question gets into this list.
        reopenBoard();
        QCOMPARE(Form66->DBGrid1->RowCount(), 2);
        clickRow(Form66->DBGrid1, 1);
        QCOMPARE(Form66->DBRichEdit1->Text(), QStringLiteral("from the second"));
        QCOMPARE(Form66->DBText3->text(), QStringLiteral("Петрова Анна"));
        QCOMPARE(Form66->DBText1->text(), QStringLiteral("Смирнова Ольга Петровна"));
    }
};

// The second copy of the program: signs in, lists what the board shows, asks a question.
static int ChildBoard(const QString& password, const QString& question)
{
    // No CourseFixture is made here, because the child works on the course its parent has set up.
    // Exit code 2 means the sign-in failed, 3 that a box came up, 0 success.
    TextbookHarness h;
    if (!h.created() || !h.signInAndOpen(password))
        return 2;
    Form66->Show();
    // Reads the values from the table and not the grid, because the grid's three columns do not
    // include the question text.
    for (int r = 0; r < Form66->Table1->RecordCount(); ++r)
        std::printf("seen: %s\n", qPrintable(MemoText(Form66->Table1->Value(r, QStringLiteral("Wopros")))));
    askQuestion(0, question);
    // Any box counts as failure. Its text goes to the output, which the parent shows in its own
    // failure report.
    if (!h.boxes().boxes.empty()) {
        std::printf("box: %s\n", qPrintable(h.boxes().boxes.front().text));
        return 3;
    }
    std::printf("stored\n");
    return 0;
}

// The second copy of the program: signs in and answers the first question.
static int ChildAnswer(const QString& password, const QString& answer)
{
    TextbookHarness h;
    if (!h.created() || !h.signInAndOpen(password))
        return 2;
    Form66->Show();
    // The first question has to be unanswered, as it is in the seeded course; otherwise Button2
    // would not open the editor.
    startAnswer(0);
    typeInto(Form66->DBRichEdit2, answer);
    click(Form66->BitBtn1);
    // If saving brought up a message, "stored" is not printed and code 3 tells the parent that the
    // first answer is not in place.
    if (!h.boxes().boxes.empty()) {
        std::printf("box: %s\n", qPrintable(h.boxes().boxes.front().text));
        return 3;
    }
    std::printf("stored\n");
    return 0;
}

// Under a display: a question asked and one answered, then the board left open for a
// screenshot, either while a new question is written or filtered by a name with a quote.
static int ShowBoard(int seconds, const QByteArray& stage)
{
    // initTestCase does not run in this mode, so the date format is set here.
    SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
    CourseFixture f;
    seedCourse(f);
    seedQuestions(f);
    TextbookHarness h;
    if (!h.signInAndOpen(MyPassword))
        return 2;
    Form66->Show();
    Form66->raise();
    askQuestion(1, QStringLiteral("Как объявить указатель на функцию?"));
    // The question just asked is the fourth row, after the three seeded ones, hence grid row 3.
    startAnswer(3);
    typeInto(Form66->DBRichEdit2, QStringLiteral("int (*f)(int); — см. главу 5."));
    click(Form66->BitBtn1);
    reopenBoard();
    if (stage == "writing") {
        // Left unsent for the screenshot, so it is missing from the stored rows printed below.
        writeQuestion(0, QStringLiteral("Можно ли сдать работу позже?"));
    } else {
        click(Form66->CheckBox1);
        typeText(Form66->Edit1, QStringLiteral("o'b"));
        // Two rows match "o'b": the seeded question to O'Brien and the one asked above. Row 1 of
        // the filtered list is therefore the new question with its answer.
        clickRow(Form66->DBGrid1, 1);
    }
    for (const QStringList& r : stored(f))
        std::printf("%s\n", qPrintable(r.join(QStringLiteral(" | "))));
    std::printf("filter: %s; listed: %d; errors: %s\n", qPrintable(Form66->Table1->Filter), Form66->DBGrid1->RowCount(),
                qPrintable(h.errors().join(QStringLiteral("; "))));
    // Output to a pipe or a file is buffered, so it is pushed out before the wait for a caller
    // that reads it while the window is still open.
    std::fflush(stdout);
    // qWait keeps handling events, so the window goes on painting and reacting for this time.
    QTest::qWait(seconds * 1000);
    return 0;
}

int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication app(argc, argv);
    // The tests close windows and show them again. By default Qt would quit the application once
    // the last visible window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // A special mode needs its flag and exactly two more arguments, hence argc 4. Any other
    // command line goes on to QTest::qExec, so the usual test options keep working.
    if (argc == 4 && QByteArray(argv[1]) == "--show-board")
        return ShowBoard(QByteArray(argv[2]).toInt(), argv[3]);
    if (argc == 4 && QByteArray(argv[1]) == "--child-board")
        return ChildBoard(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--child-answer")
        return ChildAnswer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestUnit66 tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_unit66.moc"
