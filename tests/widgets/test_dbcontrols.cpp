// The data-aware grid, navigator, edit and rich edit over a live table and a query.
#include "tests/support/CourseFixture.h"

#include "frame/Application.h"
#include "frame/MessageBoxes.h"
#include "frame/Startup.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBRichEdit.h"
#include "data/RtfText.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>
#include <memory>

namespace {

// A table on Woprosi with its source and a window holding the controls under test.
struct Board {
    // Must stay the first member: members are built in declaration order, and the two initialisers
    // below pass its address as parent. The controls the tests create get the same parent, and no
    // test deletes them by hand.
    QWidget window;
    TTable* table = new TTable(&window);
    TDataSource* source = new TDataSource(&window);
    Board()
    {
        // The table is set up but left closed, so a test can check a control in its closed state
        // first and then call Open itself.
        table->TableName = QStringLiteral("Woprosi.db");
        table->FilterOptions = int(TFilterOption::foCaseInsensitive);
        source->SetDataSet(table);
        window.resize(600, 400);
    }
    // A grid of the addressee column over the table, shown, the table open.
    TDBGrid* komuGrid()
    {
        // Column and source are set before Open, so the grid has to fill itself when the table
        // opens. Afterwards the table stands on its first record, which is grid row 0.
        auto* g = new TDBGrid(&window);
        g->setGeometry(0, 0, 400, 300);
        g->AddColumn(QStringLiteral("Komu"), QStringLiteral("Кому"), 103);
        g->SetDataSource(source);
        window.show();
        table->Open();
        return g;
    }
};

// Adds three rows whose order the tests rely on: Смирнова, Петров and Орлова are records 1, 2 and
// 3, and rowid=1 and rowid=2 in the SQL checks mean the first two. The middle row alone has its
// question as RTF with code page 1251 escapes, and alone is given an answer.
void seedQuestions(CourseFixture& f)
{
    f.addQuestion(QStringLiteral("Смирнова"), QStringLiteral("Иванов"), QDate(2007, 6, 12), QStringLiteral("Первый"));
    f.addQuestion(QStringLiteral("Петров"), QStringLiteral("Сидоров"), QDate(2007, 6, 13),
                  QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                                 "\\'c2\\'f2\\'ee\\'f0\\'ee\\'e9\\par}"),
                  QStringLiteral("Ответ"));
    f.addQuestion(QStringLiteral("Орлова"), QStringLiteral("Козлов"), QDate(2007, 6, 14), QStringLiteral("Третий"));
}

// Types text as key presses; QTest::keyClicks takes Latin-1 only.
void typeText(QWidget* w, const QString& text)
{
    // ASCII characters get a real key code, which Qt numbers by the upper-case letter: x (0x78)
    // becomes X (0x58), the value of Qt::Key_X. Cyrillic letters go out as Key_unknown, so a
    // control can recognise them only by the text the event carries.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

// The point is in viewport coordinates, because visualRect answers in those. Clicks must therefore
// be sent to g->viewport(), not to the grid itself. The row must already be in the model, so the
// table has to be open.
QPoint cellCentre(TDBGrid* g, int row, int column)
{
    return g->visualRect(g->model()->index(row, column)).center();
}

} // namespace

// Qt Test runs initTestCase once, init before each test slot and cleanupTestCase at the end. The
// application object and the recorder are shared; the data is not, as a test builds its own
// CourseFixture. The fixture is declared ahead of the window holding the table or query, so it is
// destroyed after them.
class TestDbControls : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;
    // Not owned: app_ receives the recorder in initTestCase, so this pointer is good only until
    // app_ is reset.
    RecordingMessageBoxes* boxes_ = nullptr;

private slots:
    void initTestCase()
    {
        app_ = std::make_unique<TApplication>();
        app_->Title = QStringLiteral("Электронный учебник");
        // The raw pointer has to be taken before the move, since the unique_ptr is empty
        // afterwards.
        auto boxes = std::make_unique<RecordingMessageBoxes>();
        boxes_ = boxes.get();
        app_->SetMessageBoxes(std::move(boxes));
        // Pins the locale so that expected date texts such as 13.06.2007 do not depend on the
        // machine's settings.
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanupTestCase()
    {
        ResetDateTextLocale();
        db::CloseAll();
        app_.reset();
    }
    // Without this, a box recorded by one test would still be in the list when a later test checks
    // that it is empty.
    void init() { boxes_->clear(); }

    void gridShowsRowsFollowsAndSetsTheCurrentRow()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        auto* g = new TDBGrid(&b.window);
        g->setGeometry(0, 0, 400, 300);
        g->AddColumn(QStringLiteral("Komu"), QStringLiteral("Кому задан вопрос"), 103);
        g->AddColumn(QStringLiteral("Ot_kogo"), QStringLiteral("От кого"), 90);
        // No width is given here, so this column shows how the default is worked out; the other
        // two have fixed widths.
        g->AddColumn(QStringLiteral("Data"), QStringLiteral("Дата"));
        g->SetDataSource(b.source);
        b.window.show();
        QCOMPARE(g->RowCount(), 0); // closed table: no lines
        b.table->Open();
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(g->CellText(1, 0), QStringLiteral("Петров"));
        QCOMPARE(g->CellText(1, 2), QStringLiteral("13.06.2007")); // date text
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Кому задан вопрос"));
        QCOMPARE(g->horizontalHeader()->sectionSize(0), 103);
        // The default width fits the date text.
        QCOMPARE(g->horizontalHeader()->sectionSize(2), g->ColumnWidth(2));
        // The default is a lower bound, and the width must also be strictly greater than that of
        // the bare text, leaving some room around the date.
        QVERIFY(g->ColumnWidth(2) >= TDBGrid::DefaultColWidth);
        QVERIFY(g->ColumnWidth(2) > g->fontMetrics().horizontalAdvance(g->CellText(1, 2)));
        QCOMPARE(g->CurrentLine(), 0);
        QCOMPARE(g->currentIndex().row(), 0);
        QCOMPARE(g->Indicator(0), QString(QChar(0x25B6)));

        b.table->Next(); // the grid follows the data set
        QCOMPARE(g->currentIndex().row(), 1);
        QCOMPARE(g->Indicator(1), QString(QChar(0x25B6)));
        QCOMPARE(g->Indicator(0), QString());

        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1)); // and moves it
        // RecNo counts from one and grid rows from zero, so a click on row 2 has to give record 3.
        QCOMPARE(b.table->RecNo(), 3);
        QCOMPARE(g->currentIndex().row(), 2);
        QTest::keyClick(g, Qt::Key_Down); // already on the last row
        QCOMPARE(b.table->RecNo(), 3);
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(b.table->RecNo(), 2);
        QTest::keyClick(g, Qt::Key_Home);
        QCOMPARE(b.table->RecNo(), 1);
        QTest::keyClick(g, Qt::Key_End);
        QCOMPARE(b.table->RecNo(), 3);

        b.table->Close();
        QCOMPARE(g->RowCount(), 0);
        // With no rows there is no current line, and -1 says so; 0 would mean the first row.
        QCOMPARE(g->CurrentLine(), -1);
    }

    void gridIsReadOnly()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        TDBGrid* g = b.komuGrid();
        g->setFocus();
        // The double click also makes row 1 current, which is record 2. The RecNo check further
        // down compares with this position.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 0));
        QTest::keyClick(g, Qt::Key_F2);
        typeText(g, QStringLiteral("xyz"));
        QTest::keyClick(g, Qt::Key_Return);
        QTest::keyClick(g, Qt::Key_Delete);
        // A Qt item view makes its editor a child widget, by default a QLineEdit for text, and
        // findChild searches the whole subtree, so a null result covers the viewport too.
        QVERIFY(!g->findChild<QLineEdit*>()); // no cell editor opened
        QCOMPARE(b.table->State(), TDataSetState::dsBrowse);
        QCOMPARE(b.table->RecNo(), 2); // typing did not search and move either
        QCOMPARE(g->CellText(1, 0), QStringLiteral("Петров"));
        QVERIFY(!(g->model()->flags(g->model()->index(1, 0)) & Qt::ItemIsEditable));
        // Reads the stored row through the fixture, since the grid's own text would not reveal a
        // change written behind it.
        QCOMPARE(f.value(QStringLiteral("select Komu from Woprosi where rowid=2")).toString(), QStringLiteral("Петров"));
    }

    void gridMarksEditAndInsertAndStoresOnLeaving()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        TDBGrid* g = b.komuGrid();
        b.table->Edit();
        QCOMPARE(g->Indicator(0), QStringLiteral("I"));
        b.table->SetFieldValue(QStringLiteral("Komu"), QStringLiteral("Новая"));
        // The value is not posted yet, so the grid must be showing the table's pending row rather
        // than the stored one.
        QCOMPARE(g->CellText(0, 0), QStringLiteral("Новая"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 0)); // leaving stores it
        QCOMPARE(b.table->State(), TDataSetState::dsBrowse);
        QCOMPARE(f.value(QStringLiteral("select Komu from Woprosi where rowid=1")).toString(), QStringLiteral("Новая"));

        b.table->Insert();
        QCOMPARE(g->RowCount(), 4);
        // The table stood on record 2, yet the new line appears at the end, as row 3 after rows 0
        // to 2.
        QCOMPARE(g->Indicator(3), QStringLiteral("*"));
        QCOMPARE(g->currentIndex().row(), 3);
        // No field was set after Insert, so leaving the row discards it instead of posting an
        // empty record. The count in the database confirms it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 0)); // unchanged: dropped
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(b.table->RecNo(), 1);
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 3);
    }

    void navigatorMovesAndDisablesAtTheEnds()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        auto* n = new TDBNavigator(&b.window);
        n->setGeometry(0, 0, 700, 25);
        n->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
        n->SetDataSource(b.source);
        b.window.show();
        for (auto k : {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast}) {
            QVERIFY(!n->Button(k)->isEnabled()); // closed
            // Visible buttons share the bar's width equally: 700 / 4 = 175.
            QCOMPARE(n->Button(k)->width(), 175);
        }
        b.table->Open();
        // Opening puts the table on its first record, so the two backward buttons stay disabled
        // while the forward ones come on.
        QVERIFY(!n->Button(TNavigateBtn::nbFirst)->isEnabled());
        QVERIFY(!n->Button(TNavigateBtn::nbPrior)->isEnabled());
        QVERIFY(n->Button(TNavigateBtn::nbNext)->isEnabled());
        QTest::mouseClick(n->Button(TNavigateBtn::nbNext), Qt::LeftButton);
        QCOMPARE(b.table->RecNo(), 2);
        QVERIFY(n->Button(TNavigateBtn::nbPrior)->isEnabled());
        QTest::mouseClick(n->Button(TNavigateBtn::nbLast), Qt::LeftButton);
        QCOMPARE(b.table->RecNo(), 3);
        QVERIFY(!n->Button(TNavigateBtn::nbNext)->isEnabled());
        QVERIFY(!n->Button(TNavigateBtn::nbLast)->isEnabled());
        QTest::mouseClick(n->Button(TNavigateBtn::nbPrior), Qt::LeftButton);
        QCOMPARE(b.table->RecNo(), 2);
        QTest::mouseClick(n->Button(TNavigateBtn::nbFirst), Qt::LeftButton);
        QCOMPARE(b.table->RecNo(), 1);
        // The order is deliberately reversed here. Two buttons now take 700 / 2 = 350 each, so
        // First sits at 0 and Next at 350 whatever order the list gives.
        n->SetVisibleButtons({TNavigateBtn::nbNext, TNavigateBtn::nbFirst});
        QVERIFY(n->Button(TNavigateBtn::nbLast)->isHidden());
        QCOMPARE(n->Button(TNavigateBtn::nbFirst)->x(), 0); // in the bar's own order
        QCOMPARE(n->Button(TNavigateBtn::nbNext)->x(), 350);
    }

    void editShowsAndWritesItsField()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        auto* e = new TDBEdit(&b.window);
        e->setGeometry(0, 0, 300, 21);
        e->SetDataField(QStringLiteral("Komu"));
        e->SetDataSource(b.source);
        b.window.show();
        QVERIFY(e->isReadOnly()); // nothing to edit while closed
        b.table->Open();
        QCOMPARE(e->text(), QStringLiteral("Смирнова"));
        b.table->Next();
        QCOMPARE(e->text(), QStringLiteral("Петров"));
        e->setFocus();
        // The cursor goes behind the six letters of Петров, so the typed letter is appended and
        // the cursor ends at 7.
        e->end(false);
        typeText(e, QStringLiteral("у"));
        // The key press alone put the table into edit state and reached the field; neither Return
        // nor a loss of focus was needed.
        QCOMPARE(b.table->State(), TDataSetState::dsEdit);
        QCOMPARE(b.table->FieldValues(QStringLiteral("Komu")).toString(), QStringLiteral("Петрову"));
        QCOMPARE(e->text(), QStringLiteral("Петрову"));
        QCOMPARE(e->cursorPosition(), 7); // the cursor stays where the typing is
        b.table->Post();
        QCOMPARE(f.value(QStringLiteral("select Komu from Woprosi where rowid=2")).toString(), QStringLiteral("Петрову"));

        e->selectAll(); // an emptied edit stores null
        QTest::keyClick(e, Qt::Key_Backspace);
        QVERIFY(b.table->FieldValues(QStringLiteral("Komu")).isNull());
        b.table->Post();
        QVERIFY(f.value(QStringLiteral("select Komu from Woprosi where rowid=2")).isNull());

        e->SetReadOnly(true);
        typeText(e, QStringLiteral("zz"));
        // Typing into a read-only edit must not even start an edit on the table. The text stays
        // empty because the field was stored as null just above.
        QCOMPARE(b.table->State(), TDataSetState::dsBrowse);
        QCOMPARE(e->text(), QString());
    }

    void editOnAnEmptyTableStartsAnInsert()
    {
        CourseFixture f;
        Board b;
        auto* e = new TDBEdit(&b.window);
        e->SetDataField(QStringLiteral("Komu"));
        e->SetDataSource(b.source);
        b.window.show();
        b.table->Open();
        QCOMPARE(b.table->RecordCount(), 0);
        // The first letter starts the insert, and the resulting refresh must not wipe it.
        // Comparing the whole word afterwards shows that no letter was lost.
        typeText(e, QStringLiteral("Орлова"));
        QCOMPARE(b.table->State(), TDataSetState::dsInsert);
        QCOMPARE(e->text(), QStringLiteral("Орлова"));
        b.table->Post();
        QCOMPARE(f.count(QStringLiteral("Woprosi")), 1);
    }

    void editOverAQueryIsReadOnly()
    {
        CourseFixture f;
        f.addTeacher(QStringLiteral("Смирнова"));
        QWidget w;
        auto* q = new TQuery(&w);
        q->SQL->Add(QStringLiteral("select fio_uch from fio_uch.db"));
        auto* s = new TDataSource(&w);
        s->SetDataSet(q);
        auto* e = new TDBEdit(&w);
        e->SetDataField(QStringLiteral("fio_uch"));
        e->SetDataSource(s);
        w.show();
        q->Open();
        QCOMPARE(e->text(), QStringLiteral("Смирнова"));
        QVERIFY(e->isReadOnly());
        typeText(e, QStringLiteral("x"));
        QCOMPARE(e->text(), QStringLiteral("Смирнова"));
        // Refused typing must be silent, with no message box. The conditional is needed because
        // the message argument may be evaluated even when the check passes, and front() must not
        // be called on an empty list.
        QVERIFY2(boxes_->boxes.empty(), qPrintable(boxes_->boxes.empty() ? QString() : boxes_->boxes.front().text));
    }

    void richEditShowsMemosAndStoresRtf()
    {
        CourseFixture f;
        seedQuestions(f);
        Board b;
        auto* r = new TDBRichEdit(&b.window);
        r->setGeometry(0, 0, 300, 100);
        r->SetDataField(QStringLiteral("Wopros"));
        r->SetDataSource(b.source);
        b.window.show();
        b.table->Open();
        QCOMPARE(r->Text(), QStringLiteral("Первый")); // plain text shown as it is
        b.table->Next();
        QCOMPARE(r->Text(), QStringLiteral("Второй")); // RTF from an older table, code page 1251
        QVERIFY(!r->isReadOnly());
        r->setFocus();
        r->moveCursor(QTextCursor::End);
        typeText(r, QStringLiteral(" вопрос?"));
        QCOMPARE(r->Text(), QStringLiteral("Второй вопрос?")); // typed in order: the cursor is kept
        QCOMPARE(b.table->State(), TDataSetState::dsEdit);
        // Return starts a new paragraph, which comes back as a line break when the stored RTF is
        // turned into text.
        QTest::keyClick(r, Qt::Key_Return);
        typeText(r, QStringLiteral("Ещё"));
        b.table->Next(); // leaving a changed row stores it
        // Read from the database after the move, so this is what leaving the row stored, not what
        // the control still holds.
        const QString stored = f.value(QStringLiteral("select Wopros from Woprosi where rowid=2")).toString();
        QVERIFY2(IsRtf(stored), qPrintable(stored));
        QCOMPARE(RtfToText(stored), QStringLiteral("Второй вопрос?\nЕщё"));
        QCOMPARE(r->Text(), QStringLiteral("Третий"));
        // Going back loads the stored RTF into the control again, which completes the round trip.
        b.table->Prior();
        QCOMPARE(r->Text(), QStringLiteral("Второй вопрос?\nЕщё"));

        r->SetReadOnly(true);
        QVERIFY(r->isReadOnly());
        typeText(r, QStringLiteral("zz"));
        QCOMPARE(b.table->State(), TDataSetState::dsBrowse);
    }

    void richEditOnAnEmptyTableKeepsTheTyping()
    {
        CourseFixture f;
        Board b;
        auto* r = new TDBRichEdit(&b.window);
        r->SetDataField(QStringLiteral("Otwet"));
        r->SetDataSource(b.source);
        b.window.show();
        b.table->Open();
        r->setFocus();
        typeText(r, QStringLiteral("abc"));
        QCOMPARE(b.table->State(), TDataSetState::dsInsert);
        QCOMPARE(r->Text(), QStringLiteral("abc"));
        // The value passes through MemoText, so the check compares the text alone, whatever markup
        // the field holds. Nothing is posted in this test; it looks at the pending row.
        QCOMPARE(MemoText(b.table->FieldValues(QStringLiteral("Otwet"))), QStringLiteral("abc"));
        r->selectAll();
        QTest::keyClick(r, Qt::Key_Delete);
        QVERIFY(b.table->FieldValues(QStringLiteral("Otwet")).isNull()); // no text, no answer
    }
};

// Written out by hand because PrepareProcess has to run before the QApplication is constructed.
// The test object is declared after app and so is destroyed before it. The result of qExec becomes
// the exit code, non-zero when a test failed.
int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication app(argc, argv);
    TestDbControls tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_dbcontrols.moc"
