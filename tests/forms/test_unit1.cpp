// The course window: the three lookup lists, the cascade of queries behind them, the opening
// of every lesson kind with its visit row, activation, the menu and the ways it ends the
// program. Driven through the real lists (popup clicks, arrow keys, type-ahead).
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include "frame/Controls.h"
#include "core/Guard.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "tests/viewers/Wait.h"
#include "admin/DemoCourse.h"
#include "viewers/MediaPlayer.h"
#include "viewers/WebBrowser.h"
#include "widgets/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <map>

namespace {

// The password is both seeded for student 17 and typed by Course::open(), so the two must stay one
// constant.
const QString Password = QStringLiteral("ivan17");
// Written under an .mp3 name by seedCourse, so that lesson 542 names a file that exists and still
// cannot be played. That is a different failure from lesson 541, whose file is not there.
const QString NoMedia = QStringLiteral("Это не видео, а текст.");

// Reads a file of the source tree, given relative to UC_SOURCE_DIR. A file that cannot be opened
// gives an empty array and no message, so a caller that needs the content has to check for
// emptiness, as initTestCase does for the demo video.
QByteArray sourceFile(const QString& relative)
{
    QFile f(QStringLiteral(UC_SOURCE_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both %1 marks are filled by the one arg() call, so title and heading are the same text and
// shown() can tell by either which page is up. The charset in the head has to agree with toUtf8(),
// since the titles are Cyrillic.
QByteArray page(const QString& title)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h1>%1</h1></body></html>")
        .arg(title)
        .toUtf8();
}

// One speciality with four disciplines (and one without any), topics that share names
// within and across disciplines, a topic without a code, and lessons of every kind.
void seedCourse(CourseFixture& f)
{
    // The third speciality exists for group 30 and its student 19: it gets no row from addSpecDisc
    // below, so that student's discipline list is empty and
    // disciplineWithoutCodeFailsWithTheConversionError has its case.
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addSpec(2, QStringLiteral("Электроника"));
    f.addSpec(3, QStringLiteral("Без дисциплин"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addGroup(20, QStringLiteral("Э-21"), 2);
    f.addGroup(30, QStringLiteral("Н-31"), 3);
    f.addStudent(17, QStringLiteral("Иванов Иван Иванович"), 10, Password);
    f.addStudent(18, QStringLiteral("Петрова Анна"), 20, QStringLiteral("anna18"));
    f.addStudent(19, QStringLiteral("Новиков Олег"), 30, QStringLiteral("oleg19"));

    f.addDiscipline(5, QStringLiteral("Информатика"));
    f.addDiscipline(6, QStringLiteral("Алгоритмы"));
    f.addDiscipline(7, QStringLiteral("Схемотехника"));
    f.addDiscipline(9, QStringLiteral("Физика"));
    f.addSpecDisc(1, 5);
    f.addSpecDisc(1, 6);
    f.addSpecDisc(1, 9);
    f.addSpecDisc(2, 7);

    f.addTopic(50, QStringLiteral("Устройство компьютера"), 5);
    // Topics 51 and 52 share one name on purpose. The lists find a row by its text, so a pick of
    // the second must land on 51. Topic 61 of discipline 6 has the same name again, for the check
    // that a picked text survives a change of discipline.
    f.addTopic(51, QStringLiteral("Системы счисления"), 5);
    f.addTopic(52, QStringLiteral("Системы счисления"), 5);
    f.addTopic(53, QStringLiteral("Уроки без файлов"), 5);
    f.addTopic(54, QStringLiteral("Испорченные файлы"), 5);
    // Written by a plain statement because the topic's code has to be NULL. It is the sixth topic
    // of discipline 5, after 50 to 54, which is where the count of 6 in the cascade test comes
    // from.
    f.exec(QStringLiteral("insert into tema (kod_tema, Tema, kod_disz) values (NULL, ?, 5)"), {QStringLiteral("Тема без кода")});
    // Topic 61 goes in before 60, and the cascade test expects the two listed in that order. The
    // topic statement has no "order by", so keep the order of these two calls.
    f.addTopic(61, QStringLiteral("Системы счисления"), 6);
    f.addTopic(60, QStringLiteral("Сортировка"), 6);
    f.addTopic(90, QStringLiteral("Оптика"), 9);
    f.addTopic(70, QStringLiteral("Транзисторы"), 7);

    // Seven kinds in all. topicWithoutCodeOpensTheFallback counts on that number, since its
    // statement pairs one lesson with each kind; a new kind here changes the expected 7 there.
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(2, QStringLiteral("Иллюстрация"));
    f.addKind(3, QStringLiteral("Справочный материал"));
    f.addKind(5, QStringLiteral("Видеоурок"));
    f.addKind(6, QStringLiteral("Аудиоурок"));
    f.addKind(7, QStringLiteral("Семинар"));
    f.addKind(8, QStringLiteral("Тест"));

    // Topic 50: one lesson of every kind, and a second lecture.
    f.addLesson(501, 501, 50, 5, 1, QStringLiteral("lessons\\page.htm"));
    f.addLesson(502, 502, 50, 5, 5, QStringLiteral("media\\clip.mp4"));
    f.addLesson(503, 503, 50, 5, 6, QStringLiteral("media\\speech.mp3"));
    f.addLesson(504, 504, 50, 5, 3, QStringLiteral("ref\\table.htm"));
    f.addLesson(505, 505, 50, 5, 8, QStringLiteral("tests\\t1"), 30);
    f.addLesson(506, 506, 50, 5, 2, QStringLiteral("pics\\board.jpg"));
    f.addLesson(507, 507, 50, 5, 7, QStringLiteral("lessons\\seminar.htm"));
    // The same kind as lesson 501, so the lesson list of topic 50 shows "Лекция" twice.
    // equalEntriesReachTheFirstRow picks the second one and expects 501 to open.
    f.addLesson(508, 508, 50, 5, 1, QStringLiteral("lessons\\second.htm"));
    // Topic 51: pages only, for the keyboard.
    f.addLesson(511, 511, 51, 5, 1, QStringLiteral("lessons\\numbers.htm"));
    f.addLesson(512, 512, 51, 5, 3, QStringLiteral("ref\\powers.htm"));
    f.addLesson(513, 513, 51, 5, 2, QStringLiteral("pics\\board.jpg"));
    f.addLesson(521, 521, 52, 5, 7, QStringLiteral("lessons\\seminar.htm"));
    // Topic 53: lessons that name no file.
    f.addLesson(531, 531, 53, 5, 8, QVariant(), 30);
    // An empty path, while the neighbours 531 and 533 have a NULL one. Both forms of "no file"
    // must leave the program idle, and lessonWithoutFileDoesNothing goes through all three.
    f.addLesson(532, 532, 53, 5, 5, QStringLiteral(""));
    f.addLesson(533, 533, 53, 5, 1, QVariant());
    // Topic 54: media that cannot be opened.
    f.addLesson(541, 541, 54, 5, 5, QStringLiteral("media\\missing.mp4"));
    f.addLesson(542, 542, 54, 5, 6, QStringLiteral("media\\notmedia.mp3"));
    // A lesson of topic code 0, without a kind: what the fallback statement pairs up.
    f.addLesson(900, 900, 0, 5, QVariant(), QStringLiteral("lessons\\zero.htm"));
    f.addLesson(611, 611, 61, 6, 1, QStringLiteral("lessons\\sort.htm"));
    f.addLesson(901, 901, 90, 9, 1, QStringLiteral("lessons\\optics.htm"));

    for (const QString& name : {QStringLiteral("page"), QStringLiteral("second"), QStringLiteral("seminar"),
                                QStringLiteral("numbers"), QStringLiteral("zero"), QStringLiteral("sort"),
                                QStringLiteral("optics")})
        f.writeFile(QStringLiteral("lessons\\%1.htm").arg(name), page(name));
    f.writeFile(QStringLiteral("ref\\table.htm"), page(QStringLiteral("Таблица")));
    f.writeFile(QStringLiteral("ref\\powers.htm"), page(QStringLiteral("Степени")));
    f.writeFile(QStringLiteral("pics\\board.jpg"), sourceFile(QStringLiteral("demo/course/informatika/plata.jpg")));
    f.writeFile(QStringLiteral("media\\clip.mp4"), sourceFile(QStringLiteral("demo/course/informatika/video/monitor.mp4")));
    f.writeFile(QStringLiteral("media\\speech.mp3"), sourceFile(QStringLiteral("demo/course/informatika/audio/kompjuter.mp3")));
    f.writeFile(QStringLiteral("media\\notmedia.mp3"), NoMedia.toUtf8());
    QByteArray key;
    // One letter and a CRLF for each of the 30 questions. The letter is taken by q % 5, so
    // question 1 gets B, 4 gets E, 5 gets A and 30 gets A again; the key is therefore predictable
    // without a table.
    for (int q = 1; q <= 30; ++q) {
        f.writeFile(QStringLiteral("tests\\t1\\%1.htm").arg(q), page(QStringLiteral("Вопрос %1").arg(q)));
        key += "ABCDE"[q % 5];
        key += "\r\n";
    }
    f.writeFile(QStringLiteral("tests\\t1\\otwet.txt"), key);
}

QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Reads the field by row number, counted from 0, which gives the rows in the query's own order.
// Comparing this with entries() shows that a list neither sorts nor drops rows, without the test
// having to know the order.
QStringList column(const TDataSet* ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VarToStr(ds->Value(r, field));
    return out;
}

// A click on entry `index` in the list's popup, as a person picks it.
void clickEntry(TDBLookupComboBox* list, int index)
{
    // A failed check in a helper returns from the helper alone: the test is marked as failed, but
    // its body goes on with the next line. The same holds for clickText and verifyButtonsOff, so
    // the first message of a failed run is the one to read.
    QVERIFY2(index >= 0 && index < list->count(), qPrintable(QStringLiteral("no entry %1").arg(index)));
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(index, 0));
    // The entry may lie outside the visible part of a long list. Scrolling moves it within the
    // viewport, which is why the click below asks for its rectangle again and does not reuse the
    // one taken before.
    view->scrollTo(view->model()->index(index, 0));
    QTest::mouseMove(view->viewport(), r.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(index, 0)).center());
    QTRY_VERIFY(!view->isVisible());
}

// nth counts from 0 among the entries with exactly this text. The counter moves only when the text
// matches, because && stops before n++ otherwise: in the list "A, B, B" with text "B" and nth 1,
// index 1 is passed over and index 2 is clicked.
void clickText(TDBLookupComboBox* list, const QString& text, int nth = 0)
{
    int found = -1;
    for (int i = 0, n = 0; i < list->count(); ++i)
        if (list->itemText(i) == text && n++ == nth) {
            found = i;
            break;
        }
    QVERIFY2(found >= 0, qPrintable(QStringLiteral("no entry \"%1\" in %2").arg(text, entries(list).join(QStringLiteral(", ")))));
    clickEntry(list, found);
}

// Typed characters that carry text only (the Cyrillic letters of a type-ahead).
void typeAhead(QWidget* w, const QString& text)
{
    // Each character is sent as a separate press and release, so the list sees the same sequence
    // as from a person typing, and a handler that ran once per letter would be noticed.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Events are processed before the switch so that nothing left over from an earlier step arrives
// after it, and again afterwards so that the activation handlers have run on return. A null widget
// leaves the program with no active window, which is how the tests play a change to another
// application.
void activateLikeUser(QWidget* w)
{
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Ordering by rowid gives the rows as they were written, so the expected lists in the tests also
// fix the order of the visits. journalRow takes the four columns in the order selected here.
const QString JournalRows = QStringLiteral("select kod_student, data, otmetka, nn_uroka from jurnal order by rowid");

// One journal row as "student|date|grade|lesson", "-" for no grade.
QString journalRow(const QVariant& student, const QVariant& date, const QVariant& grade, const QVariant& nn)
{
    return QStringLiteral("%1|%2|%3|%4").arg(student.toString(), date.toString(), grade.isNull() ? QStringLiteral("-") : grade.toString(),
                                             nn.toString());
}

// The expected text of a row without a grade: visit(17, 501) gives "17|", today's ISO date,
// "|-|501". journalRow must keep the same shape, since the two are compared as strings.
QString visit(int student, int nn)
{
    return QStringLiteral("%1|%2|-|%3").arg(student).arg(today()).arg(nn);
}

// Today's visit rows of the fixture's student 17, in the order given.
QStringList visits(std::initializer_list<int> nns)
{
    QStringList out;
    for (int nn : nns)
        out << visit(17, nn);
    return out;
}

void pickDiscipline(const QString& name)
{
    clickText(Form1->DBLookupComboBox1, name);
}

// Another topic of the discipline shown.
void switchTopic(const QString& name, int nth = 0)
{
    clickText(Form1->DBLookupComboBox4, name, nth);
}

// Discipline "Информатика", then the topic of that name.
void pickTopic(const QString& topic, int nth = 0)
{
    // The discipline comes first because picking it rebuilds the topic list that the second click
    // searches. It is clicked even when it is already the chosen one, so a test that counts
    // handler runs should use switchTopic for the later steps.
    pickDiscipline(QStringLiteral("Информатика"));
    switchTopic(topic, nth);
}

void pickLesson(const QString& kind, int nth = 0)
{
    clickText(Form1->DBLookupComboBox3, kind, nth);
}

// "title|text" of what a page view shows; empty while it has no view or gives no answer.
QString shown(TWebBrowser* b)
{
    // The view may not exist yet, and an empty string then lets a polling caller simply ask again.
    QWebEngineView* v = b->View();
    if (!v)
        return QString();
    QString out;
    bool got = false;
    // The answer comes later through the callback, so the function waits until got is set. An
    // empty view is reported as the bare word "blank": a real page always has the bar between
    // title and text, so the two cannot be mixed up.
    v->page()->runJavaScript(QStringLiteral("location.href == 'about:blank' ? 'blank' : document.title + '|' + (document.body ? document.body.innerText : '')"),
                             [&](const QVariant& r) {
                                 out = r.toString();
                                 got = true;
                             });
    return WaitUntil([&] { return got; }) ? out : QString();
}

void clickMenu(QAction* item)
{
    // The click goes to the middle of the item's rectangle in the bar, so the item has to be a
    // visible one of the bar itself.
    QTest::mouseClick(Form1->menuBar(), Qt::LeftButton, Qt::NoModifier, Form1->menuBar()->actionGeometry(item).center());
}

int currentLesson()
{
    // Tells which lesson row the program stands on, which need not be the entry clicked: with two
    // equal texts it is the first of them. currentTopic does the same for the topic query.
    return VarToInt(Form1->Query2->FieldValues(QStringLiteral("nn")));
}

int currentTopic()
{
    return VarToInt(Form1->Query4->FieldValues(QStringLiteral("Kod_tema")));
}

// The condition line of the lesson statement.
QString lessonCondition()
{
    // Takes the second line by position, so the lesson query must have been built already. For an
    // ordinary topic it reads "where (kod_tema=50)"; the fallback for a topic without a code has
    // "where kod_tema=0", without brackets.
    return Form1->Query2->SQL->Lines()[1];
}

QStringList topicStatement(int discipline)
{
    return {QStringLiteral("select * from tema.db"), QStringLiteral("where kod_disz=%1").arg(discipline)};
}

void verifyButtonsOff(const TMediaPlayer* player)
{
    for (TMPBtnType b : {TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop})
        QVERIFY(!player->ButtonEnabled(b));
}

// Counts the runs of a list's handler while keeping it.
struct HandlerCount {
    // The list's own handler is copied before it is replaced, and the wrapper calls that copy, so
    // the picks still have their full effect. The wrapper holds a pointer to this object: the
    // counter must stay where it was created and go before the list does. Declared after Course in
    // a test, it does.
    explicit HandlerCount(TDBLookupComboBox* list) : list_(list), old_(list->OnClick)
    {
        list_->OnClick = [this](QObject* s) {
            // Counted before the handler runs, so that a run which ends in an exception is counted
            // too.
            ++runs;
            old_(s);
        };
    }
    ~HandlerCount() { list_->OnClick = old_; }
    int runs = 0;

private:
    TDBLookupComboBox* list_;
    std::function<void(QObject*)> old_;
};

// Every window's close handler replaced by a recorder that also runs the original.
struct CloseRecorder {
    CloseRecorder()
    {
        // Goes over the windows that exist at this moment, so the recorder has to be created after
        // the program's windows.
        for (TForm* f : Application->Forms()) {
            auto old = f->OnClose;
            f->OnClose = [this, f, old](TCloseAction& a) {
                // The caption is noted before the original handler is called. Closing the course
                // window ends the program from within that handler, and the record has to be there
                // by then.
                closed << f->Caption();
                if (old)
                    old(a);
            };
        }
    }
    QStringList closed;
};

// The seeded course is written before the program starts on it.
struct SeededCourse {
    // The fixture is filled in the constructor of a base class because C++ finishes a base before
    // it starts the members of the derived class. Course keeps its harness as such a member, so
    // the program cannot come up on an empty store.
    explicit SeededCourse(const FixtureOptions& o) : f(o) { seedCourse(f); }
    CourseFixture f;
};

// The program on the seeded course.
struct Course : SeededCourse {
    explicit Course(const FixtureOptions& o = FixtureOptions()) : SeededCourse(o) {}
    // Signs in the fixture's student 17 and opens the course window.
    bool open() { return h.created() && h.signInAndOpen(Password); }
    // A file of the course as the program names it.
    QString file(const QString& relative) const { return f.contentRoot() + QStringLiteral("\\") + relative; }
    // The journal, one row text per row in the order written.
    QStringList journal()
    {
        // Read through the fixture and not through the program's queries, so a visit row counts
        // only when it has reached the store. Asking for it does not move the current record of
        // any list.
        QStringList out;
        for (const QVariantList& r : f.rows(JournalRows))
            out << journalRow(r[0], r[1], r[2], r[3]);
        return out;
    }
    QStringList errors() const { return h.errors(); }
    // Being a member of the derived class, the harness is built after the fixture and destroyed
    // before it, so the store and the course files outlast the program that uses them.
    TextbookHarness h;
};

} // namespace

// The cases on the seeded course each build a Course as a local variable, so one case's picks,
// journal rows and open windows do not reach the next. Objects that hook into the windows are
// declared after it, since locals are destroyed in reverse order and must let go of the windows
// first.
class TestUnit1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the demo files seedCourse would write an empty clip, and the media cases would
        // fail one by one with confusing messages. A failure here stops the whole run with the
        // real reason.
        QVERIFY2(!sourceFile(QStringLiteral("demo/course/informatika/video/monitor.mp4")).isEmpty(), "demo media missing");
    }

    // Checks the window as created, before anybody has signed in: the queries are closed and hold
    // no statement, so whatever they contain in the later cases was put there by a pick.
    void windowAsDesigned()
    {
        Course c;
        QVERIFY(c.h.created());
        QCOMPARE(Form1->Caption(), QStringLiteral("         Электронный учебник - Кордалин "));
        QCOMPARE(Form1->Label1->text(), QStringLiteral(" Д и с ц и п л и н а -"));
        QCOMPARE(Form1->Label4->text(), QStringLiteral(" Т е м а "));
        QCOMPARE(Form1->Label3->text(), QStringLiteral("   Вид занятий  "));
        QCOMPARE(FontColor(Form1->Label1), QColor(0, 0, 128));
        QStringList shown;
        for (QAction* a : Form1->menuBar()->actions())
            if (a->isVisible())
                shown << a->text();
        QCOMPARE(shown, QStringList({QStringLiteral("Журнал  "), QStringLiteral("Выход")}));
        // Checked apart from the list above, because that list holds just the visible items of the
        // bar and this one is not among them.
        QCOMPARE(Form1->N3->text(), QStringLiteral("   Задать вопрос учителю   "));
        QVERIFY(!Form1->MediaPlayer1->Visible());
        QCOMPARE(Form1->MediaPlayer1->geometry(), QRect(768, 19, 85, 20));
        QCOMPARE(Form1->MediaPlayer1->parentWidget(), Form1->Client());
        QCOMPARE(Form1->MediaPlayer1->Display(), static_cast<QWidget*>(Form5->Panel1));
        for (TQuery* q : {Form1->Query1, Form1->Query2, Form1->Query3, Form1->Query4}) {
            QVERIFY(!q->Active());
            QCOMPARE(q->SQL->Count(), 0);
        }
    }

    // First show, a page lesson, a return from the journal window: maximised and the title
    // picture again; a return from another application does not count.
    void activationMaximisesAndShowsTitlePicture()
    {
        Course c;
        QVERIFY(c.open());
        // Compared as the text the program asked for, in its own backslash form. Whether the
        // picture exists does not matter here.
        const QString title = QDir::currentPath() + QStringLiteral("\\1.jpg");
        QVERIFY(Form1->isMaximized());
        QCOMPARE(Form1->WebBrowser1->LastPath(), title);
        QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));

        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Лекция"));
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("lessons\\page.htm")));

        // Away to another application and back: nothing happens.
        activateLikeUser(nullptr);
        activateLikeUser(Form1);
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("lessons\\page.htm")));

        // Taken out of the maximised state first; otherwise the check after the return would pass
        // even if the activation did nothing.
        Form1->showNormal();
        QVERIFY(!Form1->isMaximized());
        clickMenu(Form1->N1);
        QTRY_VERIFY(Form4->isVisible());
        QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form4));
        // The journal window must really have become the active one before the way back is tried.
        // If the course window were still active, activating it would be no change and the handler
        // would have no reason to run.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form4));
        activateLikeUser(Form1);
        QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form1));
        QVERIFY(Form1->isMaximized());
        QCOMPARE(Form1->WebBrowser1->LastPath(), title);
    }

    // A lesson file that is missing shows the program's own short Russian page, and the
    // visit row is written as for any page; with no title picture the view is empty.
    void unshownFilesShowTheProgramsOwnPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        // The file column uses forward slashes, since the test itself deletes the file through Qt,
        // while the lessons in the store keep backslashes. The nn column serves twice: as the
        // expected visit and, for 504, to choose the window to look at.
        QTest::addColumn<int>("nn");
        QTest::newRow("page") << QStringLiteral("Лекция") << QStringLiteral("lessons/page.htm") << 501;
        QTest::newRow("picture") << QStringLiteral("Иллюстрация") << QStringLiteral("pics/board.jpg") << 506;
        QTest::newRow("reference material") << QStringLiteral("Справочный материал") << QStringLiteral("ref/table.htm") << 504;
    }
    void unshownFilesShowTheProgramsOwnPage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(int, nn);
        QTemporaryDir work; // a working folder without "1.jpg"
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // Declared after the folder and before the course, so on leaving, also after a failed
        // check, the program goes first, then the old working folder is restored, and only then is
        // the temporary one deleted.
        const auto back = qScopeGuard([&] { QDir::setCurrent(was); });
        Course c;
        // The file is removed after the seeding, so the lesson row still names it and the lesson
        // is opened in the usual way up to the point where the page is missing.
        QVERIFY(QFile::remove(c.f.root() + QLatin1Char('/') + file));
        QVERIFY(c.open());
        QVERIFY(WaitUntil([] { return shown(Form1->WebBrowser1) == QLatin1String("blank"); }, 20000));
        Spin(300); // time for an error page to come instead
        QCOMPARE(shown(Form1->WebBrowser1), QStringLiteral("blank"));

        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(kind);
        // Reference material is shown in Form3, the other two kinds in the course window.
        TWebBrowser* view = nn == 504 ? Form3->WebBrowser1 : Form1->WebBrowser1;
        QString text;
        // The assignment inside the condition keeps the last text seen, so a timeout reports what
        // the page did show. The bar in the expected text separates the page's title from the
        // start of its body.
        QVERIFY2(WaitUntil([&] { return (text = shown(view)).startsWith(QStringLiteral("Файл не открывается|Не удаётся открыть файл")); }, 20000),
                 qPrintable(text));
        QVERIFY2(text.contains(QFileInfo(file).fileName()), qPrintable(text));
        QCOMPARE(c.journal(), visits({nn}));
        QVERIFY(c.errors().isEmpty());
    }

    void cascadeBuildsTheStatementsAndFillsTheLists()
    {
        Course c;
        QVERIFY(c.open());
        // Only the speciality's disciplines, in the query's order; nothing shown yet.
        QCOMPARE(entries(Form1->DBLookupComboBox1), column(Form1->Query1, QStringLiteral("Disziplina")));
        const QStringList disciplines = entries(Form1->DBLookupComboBox1);
        QCOMPARE(QSet<QString>(disciplines.begin(), disciplines.end()),
                 QSet<QString>({QStringLiteral("Информатика"), QStringLiteral("Алгоритмы"), QStringLiteral("Физика")}));
        QCOMPARE(Form1->DBLookupComboBox1->currentIndex(), -1);
        QCOMPARE(Form1->DBLookupComboBox4->count(), 0);
        QCOMPARE(Form1->DBLookupComboBox3->count(), 0);

        pickDiscipline(QStringLiteral("Информатика"));
        QCOMPARE(Form1->Query4->SQL->Lines(), topicStatement(5));
        QVERIFY(Form1->Query4->Active());
        QCOMPARE(entries(Form1->DBLookupComboBox4), column(Form1->Query4, QStringLiteral("Tema")));
        QCOMPARE(Form1->DBLookupComboBox4->count(), 6);
        QCOMPARE(Form1->DBLookupComboBox1->Text(), QStringLiteral("Информатика"));
        QCOMPARE(Form1->DBLookupComboBox4->currentIndex(), -1);

        switchTopic(QStringLiteral("Устройство компьютера"));
        QCOMPARE(Form1->Query2->SQL->Lines(),
                 QStringList({QStringLiteral("select * from urok.db u,wid.db w"), QStringLiteral("where (kod_tema=50)"),
                              QStringLiteral("and(u.wid=w.wid)")}));
        // Lessons 501 to 508. Both lectures are there, since the list has one entry per lesson and
        // not one per kind.
        QCOMPARE(Form1->Query2->RecordCount(), 8);
        QCOMPARE(entries(Form1->DBLookupComboBox3), column(Form1->Query2, QStringLiteral("wid_dejat")));
        QCOMPARE(Form1->Query2->RecNo(), 1);
        // Choosing a discipline and a topic writes nothing: a visit belongs to the opening of a
        // lesson.
        QVERIFY(c.f.rows(QStringLiteral("select * from jurnal")).isEmpty());

        // A new discipline leaves the lesson list as it was.
        const QStringList lessons = entries(Form1->DBLookupComboBox3);
        pickDiscipline(QStringLiteral("Алгоритмы"));
        QCOMPARE(Form1->Query4->SQL->Lines(), topicStatement(6));
        QCOMPARE(entries(Form1->DBLookupComboBox4), QStringList({QStringLiteral("Системы счисления"), QStringLiteral("Сортировка")}));
        QCOMPARE(entries(Form1->DBLookupComboBox3), lessons);
        QCOMPARE(lessonCondition(), QStringLiteral("where (kod_tema=50)"));
        QVERIFY(c.errors().isEmpty());
    }

    void topicWithoutCodeOpensTheFallback()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Тема без кода"));
        QCOMPARE(Form1->Query2->SQL->Lines(),
                 QStringList({QStringLiteral("select * from urok.db u,wid.db w"), QStringLiteral("where kod_tema=0")}));
        // The one lesson of topic code 0 paired with every kind, with no join.
        QCOMPARE(Form1->Query2->RecordCount(), 7);
        // Lesson 900 appears seven times, each time under the name of another kind, because the
        // fallback statement has no condition that ties the two tables together.
        QCOMPARE(entries(Form1->DBLookupComboBox3), column(Form1->Query2, QStringLiteral("wid_dejat")));
        QVERIFY(c.errors().isEmpty());

        // Whatever kind it is shown by, the lesson has no kind of its own: a page.
        pickLesson(QStringLiteral("Видеоурок"));
        // Both tables have a column wid. The value read here is the lesson's own, which is NULL,
        // while the name clicked came from the table of kinds. That is why an entry called
        // "Видеоурок" opens as a page and the player stays hidden.
        QVERIFY(VarIsNull(Form1->Query2->FieldValues(QStringLiteral("wid"))));
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("lessons\\zero.htm")));
        QVERIFY(!Form1->MediaPlayer1->Visible());
        QVERIFY(!Form5->isVisible());
        QCOMPARE(c.journal(), visits({900}));
    }

    void disciplineWithoutCodeFailsWithTheConversionError()
    {
        Course c;
        QVERIFY(c.h.created());
        // Student 19 belongs to the speciality without disciplines, so Query1 has no row and its
        // code reads as Null.
        c.h.signIn(QStringLiteral("oleg19"));
        c.h.openTextbook();
        QVERIFY(Form1->isVisible());
        QCOMPARE(Form1->DBLookupComboBox1->count(), 0);
        // An empty list offers nothing to pick: the handler runs as the framework would run it.
        Guard([] { Form1->DBLookupComboBox1Click(Form1->DBLookupComboBox1); });
        QCOMPARE(c.errors(), QStringList({QStringLiteral("Could not convert variant of type (Null) into type (Integer)")}));
        // The statement is built line by line, and the conversion of the code fails after the
        // first line was added and before the second. What remains is half a statement in a query
        // that was never opened.
        QCOMPARE(Form1->Query4->SQL->Lines(), QStringList({QStringLiteral("select * from tema.db")}));
        QVERIFY(!Form1->Query4->Active());
        QCOMPARE(Form1->DBLookupComboBox4->count(), 0);
    }

    // Shows that a pick is resolved by its text. The list stands on index 2, the entry of topic
    // 52, yet the current row is topic 51, the first with that name. The lesson list behaves
    // alike: the second "Лекция" is lesson 508, but 501 opens and is recorded.
    void equalEntriesReachTheFirstRow()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Системы счисления"), 1);
        QCOMPARE(currentTopic(), 51);
        QCOMPARE(lessonCondition(), QStringLiteral("where (kod_tema=51)"));
        QCOMPARE(Form1->DBLookupComboBox4->currentIndex(), 2);

        switchTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Лекция"), 1);
        QCOMPARE(currentLesson(), 501);
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("lessons\\page.htm")));
        QCOMPARE(c.journal(), visits({501}));
    }

    // A rebuilt query keeps the text last picked when its rows hold it; otherwise its first
    // row stays current and the list shows nothing.
    void rebuildKeepsThePickedText()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Системы счисления"));
        const QStringList lessons51 = entries(Form1->DBLookupComboBox3);

        pickDiscipline(QStringLiteral("Алгоритмы"));
        QCOMPARE(Form1->DBLookupComboBox4->Text(), QStringLiteral("Системы счисления"));
        // Discipline 6 has a topic of the same name, so its row 61 becomes current without a
        // click. The lesson list still shows topic 51, because a rebuild of the topic list is no
        // pick and runs no handler.
        QCOMPARE(currentTopic(), 61);
        QCOMPARE(entries(Form1->DBLookupComboBox3), lessons51);

        pickDiscipline(QStringLiteral("Физика"));
        QCOMPARE(Form1->DBLookupComboBox4->currentIndex(), -1);
        QCOMPARE(Form1->DBLookupComboBox4->Text(), QString());
        QCOMPARE(Form1->Query4->RecNo(), 1);
        QCOMPARE(currentTopic(), 90);

        // Back in the first discipline the first of the equal topics is current again.
        pickDiscipline(QStringLiteral("Информатика"));
        // The text was not lost on the way through "Физика", where nothing matched: the list
        // remembers the last pick, not the last text shown.
        QCOMPARE(Form1->DBLookupComboBox4->Text(), QStringLiteral("Системы счисления"));
        QCOMPARE(currentTopic(), 51);

        // The lesson list: a rebuild makes the kind picked before current, opening nothing.
        switchTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Иллюстрация"));
        QCOMPARE(c.journal().size(), 1);
        switchTopic(QStringLiteral("Системы счисления"));
        QCOMPARE(Form1->DBLookupComboBox3->Text(), QStringLiteral("Иллюстрация"));
        // Lesson 513 is the illustration of topic 51. It is made current by the rebuild alone, and
        // the journal size checked at the end shows that it was not opened.
        QCOMPARE(currentLesson(), 513);
        switchTopic(QStringLiteral("Системы счисления"), 1);
        QCOMPARE(Form1->DBLookupComboBox3->Text(), QStringLiteral("Иллюстрация"));
        switchTopic(QStringLiteral("Уроки без файлов"));
        QCOMPARE(Form1->DBLookupComboBox3->currentIndex(), -1);
        // Topic 53 has no illustration, so the list shows no text and the query stays on its first
        // row, 531.
        QCOMPARE(currentLesson(), 531);
        QCOMPARE(c.journal().size(), 1);
    }

    // Arrow keys on the closed list and type-ahead are picks, one handler run per step.
    void keyboardStepsArePicks()
    {
        Course c;
        QVERIFY(c.open());
        TDBLookupComboBox* topics = Form1->DBLookupComboBox4;
        TDBLookupComboBox* lessons = Form1->DBLookupComboBox3;
        pickDiscipline(QStringLiteral("Информатика"));

        HandlerCount topicRuns(topics);
        topics->setFocus();
        // The first letter already finds "Системы счисления", and the next two still fit the same
        // entry. The selection changes once, so one run is expected and not three.
        typeAhead(topics, QStringLiteral("Сис"));
        QCOMPARE(topicRuns.runs, 1);
        QCOMPARE(topics->Text(), QStringLiteral("Системы счисления"));
        QCOMPARE(lessonCondition(), QStringLiteral("where (kod_tema=51)"));

        HandlerCount lessonRuns(lessons);
        lessons->setFocus();
        QCOMPARE(lessons->currentIndex(), -1);
        // From no selection the first three presses go to entries 0, 1 and 2, the fourth finds no
        // further entry, and the step up returns to 1. That makes four runs and the visits 511,
        // 512, 513, 512.
        QTest::keyClick(lessons, Qt::Key_Down);
        QTest::keyClick(lessons, Qt::Key_Down);
        QTest::keyClick(lessons, Qt::Key_Down);
        QTest::keyClick(lessons, Qt::Key_Down); // past the last entry: no step
        QTest::keyClick(lessons, Qt::Key_Up);
        QCOMPARE(lessonRuns.runs, 4);
        QCOMPARE(c.journal(), visits({511, 512, 513, 512}));
        // The two browsers keep what each was last given: Form3 the reference page of lesson 512,
        // which was also the last one opened, and the course window the picture of 513.
        QCOMPARE(Form3->WebBrowser1->LastPath(), c.file(QStringLiteral("ref\\powers.htm")));
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("pics\\board.jpg")));

        // Each step down the topic list rebuilds the lesson query once; the step onto the
        // second of two equal topics reaches the first of them.
        QTest::keyClick(topics, Qt::Key_Down);
        QCOMPARE(topicRuns.runs, 2);
        QCOMPARE(topics->currentIndex(), 2);
        QCOMPARE(lessonCondition(), QStringLiteral("where (kod_tema=51)"));
        QTest::keyClick(topics, Qt::Key_Down);
        QCOMPARE(topicRuns.runs, 3);
        QCOMPARE(lessonCondition(), QStringLiteral("where (kod_tema=53)"));
    }

    // The mouse wheel over a closed list is no pick: scrolling past the lesson list must not
    // open lessons or write visit rows.
    void wheelOverAClosedListPicksNothing()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Иллюстрация"));
        TDBLookupComboBox* lessons = Form1->DBLookupComboBox3;
        HandlerCount lessonRuns(lessons);
        HandlerCount topicRuns(Form1->DBLookupComboBox4);
        // Taken before the wheel events, together with the journal rows, so the checks below
        // compare with the state the real picks left.
        const int shown = lessons->currentIndex();
        const QStringList rows = c.journal();
        for (TDBLookupComboBox* list : {lessons, Form1->DBLookupComboBox4}) {
            const QPoint at = list->rect().center();
            // Two steps one way and one back do not cancel out. If the wheel did move the
            // selection, it would end on another entry, so the index check catches it as well as
            // the counters do.
            for (int delta : {-120, -120, 120}) {
                QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(list, &wheel);
            }
        }
        QCOMPARE(lessonRuns.runs, 0);
        QCOMPARE(topicRuns.runs, 0);
        QCOMPARE(lessons->currentIndex(), shown);
        QCOMPARE(c.journal(), rows);
        QCOMPARE(currentLesson(), 506);
    }

    // A long discipline or topic name: the open list starts at the list and ends at the
    // window's right edge at the most, and a pick in it still works.
    void longNamesKeepTheOpenListInsideTheWindow_data()
    {
        QTest::addColumn<bool>("topic");
        QTest::newRow("discipline") << false;
        QTest::newRow("topic") << true;
    }
    void longNamesKeepTheOpenListInsideTheWindow()
    {
        QFETCH(bool, topic);
        Course c;
        const QString longName = QStringLiteral("Очень длинное название ").repeated(12).trimmed();
        // The long names are added after the seeding but before the sign-in, so the program finds
        // them when it first fills its lists. The same text serves as a discipline of speciality 1
        // and as a topic of discipline 5, one for each data row.
        c.f.addDiscipline(8, longName);
        c.f.addSpecDisc(1, 8);
        c.f.addTopic(80, longName, 5);
        QVERIFY(c.open());
        TDBLookupComboBox* list = Form1->DBLookupComboBox1;
        if (topic) {
            pickDiscipline(QStringLiteral("Информатика"));
            list = Form1->DBLookupComboBox4;
        }
        QVERIFY(list->findText(longName) >= 0);
        list->showPopup();
        QWidget* popup = list->view()->window();
        QTRY_VERIFY(popup->isVisible());
        // Both rectangles are in screen coordinates, as is the list's left edge after mapToGlobal,
        // so they can be compared directly. The open list may be wider than the closed one but
        // never narrower.
        const QRect open = popup->frameGeometry();
        const QRect window = Form1->geometry();
        QVERIFY2(open.left() == list->mapToGlobal(QPoint(0, 0)).x() && open.right() <= window.right()
                     && open.width() >= list->width(),
                 qPrintable(QStringLiteral("open list %1..%2, list at %3, window %4..%5")
                                .arg(open.left()).arg(open.right()).arg(list->mapToGlobal(QPoint(0, 0)).x())
                                .arg(window.left()).arg(window.right())));
        // Closed again because clickText opens the list itself and waits for it to appear and
        // disappear.
        list->hidePopup();
        clickText(list, longName);
        QCOMPARE(list->Text(), longName);
    }

    void pickingTheChosenEntryAgainRunsTheHandlerAgain()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        int reopened = 0;
        // The signal can come while the query is closed during a rebuild as well, so it is counted
        // only with the query active. One pick must then give exactly 1.
        connect(Form1->Query2, &TDataSet::dataChanged, this, [&] { reopened += Form1->Query2->Active() ? 1 : 0; });
        switchTopic(QStringLiteral("Устройство компьютера"));
        QCOMPARE(reopened, 1);
        pickLesson(QStringLiteral("Лекция"));
        pickLesson(QStringLiteral("Лекция"));
        QCOMPARE(c.journal(), visits({501, 501}));
        // The lambda refers to the local counter, which is destroyed before the course. Without
        // this line, a signal from the query during the program's shutdown would write to a
        // variable that is gone.
        disconnect(Form1->Query2, nullptr, this, nullptr);
    }

    // Another copy of the program holds the store's lock: the visit row waits for it, the
    // wait cursor shows within half a second, and once the lock is free the row is written
    // and the cursor is the usual one again.
    void waitingForALockShowsTheWaitCursor()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        // The thread tells where it stands: 0 while it is starting, 1 once it holds the lock, 2
        // when it has finished. A store that cannot be opened leads straight to 2, so the loop
        // that waits for a value other than 0 ends in that case too.
        std::atomic<int> stage {0};
        const QString store = c.f.storePath();
        std::thread holder([&] {
            {
                // A Qt database connection may be used only in the thread that created it, so the
                // holder opens, uses and removes its own. The inner block ends before
                // removeDatabase so that neither the query nor the handle still refers to the
                // connection.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
                db.setDatabaseName(store);
                if (db.open()) {
                    QSqlQuery q(db);
                    // An exclusive transaction keeps other connections from writing until the
                    // commit, which here comes after 1500 ms.
                    if (q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
                        stage = 1;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                        q.exec(QStringLiteral("COMMIT"));
                    }
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            stage = 2;
        });
        while (stage == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QElapsedTimer clock;
        qint64 signAt = -1;
        int cursorAtSign = -1;
        // The program's own sign is kept and called from the replacement, so what is measured is
        // its real effect. The time is taken before the call and the cursor after it; -1 in either
        // means that the sign never came, or that it set no cursor.
        const std::function<void()> real = db::WaitSign();
        db::SetWaitSign([&] {
            signAt = clock.elapsed();
            real();
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursorAtSign = cursor ? int(cursor->shape()) : -1;
        });
        // Started when the lock is already held. Up to a few milliseconds of the 1500 have passed
        // by then, and the limit of 1000 below leaves room for that.
        clock.start();
        pickLesson(QStringLiteral("Лекция"));
        const qint64 took = clock.elapsed();
        // The old sign is put back and the thread joined before the first check. A failed check
        // leaves the function at once, and destroying a thread that was not joined would end the
        // whole process, while the replaced sign would refer to dead locals.
        db::SetWaitSign(real);
        holder.join();
        QVERIFY2(took >= 1000, qPrintable(QString::number(took))); // it did wait for the lock
        QVERIFY2(signAt >= 0 && signAt <= 500, qPrintable(QString::number(signAt)));
        QCOMPARE(cursorAtSign, int(Qt::WaitCursor));
        QVERIFY(c.errors().isEmpty());
        QCOMPARE(c.journal(), visits({501}));
        // Polled, because the usual cursor may come back a little after the write itself.
        QTRY_VERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void eachKindOpensInItsPlace_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("nn");
        QTest::addColumn<QString>("place"); // page, reference, audio, video, test
        QTest::addColumn<QString>("path");
        QTest::newRow("page") << QStringLiteral("Лекция") << 501 << QStringLiteral("page") << QStringLiteral("lessons\\page.htm");
        QTest::newRow("picture") << QStringLiteral("Иллюстрация") << 506 << QStringLiteral("page") << QStringLiteral("pics\\board.jpg");
        QTest::newRow("other kind") << QStringLiteral("Семинар") << 507 << QStringLiteral("page") << QStringLiteral("lessons\\seminar.htm");
        QTest::newRow("reference") << QStringLiteral("Справочный материал") << 504 << QStringLiteral("reference")
                                   << QStringLiteral("ref\\table.htm");
        QTest::newRow("audio") << QStringLiteral("Аудиоурок") << 503 << QStringLiteral("audio") << QStringLiteral("media\\speech.mp3");
        QTest::newRow("video") << QStringLiteral("Видеоурок") << 502 << QStringLiteral("video") << QStringLiteral("media\\clip.mp4");
        // The path is empty because the test shows nothing in a browser or the player, and the
        // checks that use the path are not reached for this row.
        QTest::newRow("test") << QStringLiteral("Тест") << 505 << QStringLiteral("test") << QString();
    }

    void eachKindOpensInItsPlace()
    {
        QFETCH(QString, entry);
        QFETCH(int, nn);
        QFETCH(QString, place);
        QFETCH(QString, path);
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        // The title picture is the state before the lesson. For the kinds that open elsewhere, the
        // course window's browser must still have this path afterwards.
        const QString title = Form1->WebBrowser1->LastPath();
        const QString lessonPath = c.file(path);
        TMediaPlayer* player = Form1->MediaPlayer1;

        pickLesson(entry);
        QCOMPARE(c.errors(), QStringList());
        QCOMPARE(currentLesson(), nn);
        const bool media = place == QLatin1String("audio") || place == QLatin1String("video");
        QCOMPARE(player->Visible(), media);
        QCOMPARE(player->IsOpen(), media);
        QCOMPARE(Form1->WebBrowser1->LastPath(), place == QLatin1String("page") ? lessonPath : title);
        QCOMPARE(Form3->isVisible(), place == QLatin1String("reference"));
        QCOMPARE(Form5->isVisible(), place == QLatin1String("video"));
        QCOMPARE(tes->isVisible(), place == QLatin1String("test"));
        // LastPath is the text with backslashes as the program built it, and LastLocalFile the
        // file it was resolved to. Checking that the latter exists shows that the conversion found
        // the real page.
        if (place == QLatin1String("page"))
            QVERIFY(QFileInfo::exists(Form1->WebBrowser1->LastLocalFile()));
        if (place == QLatin1String("reference")) {
            QCOMPARE(Form3->WebBrowser1->LastPath(), lessonPath);
            QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form3));
        }
        if (media) {
            QCOMPARE(player->FileName, lessonPath);
            QCOMPARE(player->Mode(), TMPModes::mpPlaying);
            QCOMPARE(player->HasVideo(), place == QLatin1String("video"));
            // The program's own Play leaves the flags as Open set them.
            QVERIFY(player->ButtonEnabled(TMPBtnType::btPlay));
            QVERIFY(!player->ButtonEnabled(TMPBtnType::btPause));
        }
        if (place == QLatin1String("video")) {
            QCOMPARE(player->Display(), static_cast<QWidget*>(Form5->Panel1));
            QCOMPARE(TForm::ActiveForm(), static_cast<TForm*>(Form5));
        }
        // A test leaves no row when it is opened, the other kinds leave one with no grade.
        QCOMPARE(c.journal(), place == QLatin1String("test") ? QStringList() : QStringList({visit(17, nn)}));
        // The statement exactly as written (the test writes none).
        if (place != QLatin1String("test"))
            QCOMPARE(Form1->Query3->SQL->Lines(),
                     QStringList({QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "),
                                  QStringLiteral(" values (17,'%1'").arg(DateText(QDate::currentDate())),
                                  QStringLiteral(",%1)").arg(nn)}));
        else
            QCOMPARE(Form1->Query3->SQL->Count(), 0);
    }

    // A workstation that may only read the course store: the visit is refused, and the box
    // says in Russian that the folder is read-only and who must allow writing, the engine's
    // text after; with the live journal of a broken write the store would not open at all.
    void readOnlyStoreSaysWhoMustAllowWriting()
    {
        Course c;
        QVERIFY(c.open());
        // Opened as for an account that may not write the store (root writes any file).
        db::OpenStore(c.f.storePath(), QStringLiteral("alias:ZUR_MELA"), db::StoreAccess::ReadOnly);
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Лекция"));
        // The lesson is the current one although its visit was refused: the pick had already moved
        // the query before the write was tried.
        QCOMPARE(currentLesson(), 501);
        // The message names the folder twice, once in the sentence and once in the command to run,
        // and the single arg() below fills both places. It must be the absolute path with the
        // platform's separators to match.
        const QString folder = QDir::toNativeSeparators(QFileInfo(c.f.storePath()).absolutePath());
        QCOMPARE(c.errors(),
                 QStringList{QStringLiteral("Папка курса %1 открыта только для чтения: учебник не может записать в базу курса "
                                            "посещения и оценки. Преподаватель должен разрешить запись в эту папку и в файл "
                                            "uchebnik.sqlite (нужные команды покажет uchebnik-admin check %1): attempt to "
                                            "write a readonly database.")
                                 .arg(folder)});
        QCOMPARE(c.journal(), QStringList());
    }

    // Lessons that name no file do nothing at all; the player's bar keeps its state.
    void lessonWithoutFileDoesNothing()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        // An audio lesson is opened first so that there is something to disturb: a visible bar, a
        // file name and a playing medium. On a fresh window "nothing happened" could not be told
        // from "everything was reset".
        pickLesson(QStringLiteral("Аудиоурок"));
        QVERIFY(Form1->MediaPlayer1->Visible());
        const QString shown = Form1->WebBrowser1->LastPath();

        switchTopic(QStringLiteral("Уроки без файлов"));
        // Three kinds that would otherwise go different ways: a test would open its window, a
        // video would replace the sound, and a page would hide the bar.
        for (const QString& kind : {QStringLiteral("Тест"), QStringLiteral("Видеоурок"), QStringLiteral("Лекция")}) {
            pickLesson(kind);
            QVERIFY(Form1->MediaPlayer1->Visible());
            QCOMPARE(Form1->MediaPlayer1->FileName, c.file(QStringLiteral("media\\speech.mp3")));
            QCOMPARE(Form1->MediaPlayer1->Mode(), TMPModes::mpPlaying);
            QVERIFY(!tes->isVisible());
            QVERIFY(!Form5->isVisible());
            QCOMPARE(Form1->WebBrowser1->LastPath(), shown);
        }
        QCOMPARE(c.journal(), visits({503}));
        QVERIFY(c.errors().isEmpty());
    }

    // A page while a video plays: the bar goes, the video plays on in its window.
    void otherKindsLeaveTheMediumPlaying()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Видеоурок"));
        QVERIFY(Form5->isVisible());
        pickLesson(QStringLiteral("Лекция"));
        QVERIFY(!Form1->MediaPlayer1->Visible());
        QVERIFY(Form1->MediaPlayer1->IsOpen());
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMPModes::mpPlaying);
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.file(QStringLiteral("lessons\\page.htm")));
        pickLesson(QStringLiteral("Тест"));
        QVERIFY(tes->isVisible());
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMPModes::mpPlaying);
        // Another medium replaces the first, from its start.
        pickLesson(QStringLiteral("Аудиоурок"));
        QVERIFY(Form1->MediaPlayer1->Visible());
        QVERIFY(!Form1->MediaPlayer1->HasVideo());
        QVERIFY(Form1->MediaPlayer1->Position() < 2000);
        // The test opened between the page and the sound leaves no row, so three visits remain of
        // four lessons.
        QCOMPARE(c.journal(), visits({502, 501, 503}));
    }

    void mediaThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("missing video file") << QStringLiteral("Видеоурок");
        QTest::newRow("audio file that is text") << QStringLiteral("Аудиоурок");
    }

    void mediaThatCannotBeOpened()
    {
        QFETCH(QString, entry);
        Course c;
        QVERIFY(c.open());
        // A video window already on screen stays there.
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Видеоурок"));
        QVERIFY(Form5->isVisible());
        // One row by now, from the video that did open. The failed lesson must leave this number
        // unchanged, since its visit is written only after the medium has been opened.
        const int rows = c.journal().size();

        switchTopic(QStringLiteral("Испорченные файлы"));
        pickLesson(entry);
        QCOMPARE(c.errors().size(), 1);
        QVERIFY(!c.errors().first().isEmpty());
        // The message must be that of the failed opening. This other text is what the player says
        // when it is used without an open medium, and it would mean that the program had gone on
        // after the failure.
        QVERIFY(c.errors().first() != QStringLiteral("No MCI device open."));
        QCOMPARE(c.journal().size(), rows);
        TMediaPlayer* player = Form1->MediaPlayer1;
        // The bar is shown before the opening is tried, so after a failure it remains on screen
        // with its buttons off. spaceBarOnTheDeadBarFailsTwice starts from this state.
        QVERIFY(player->Visible());
        QVERIFY(!player->IsOpen());
        verifyButtonsOff(player);
        QVERIFY(Form5->isVisible());
    }

    // The content root as configured, trailing backslash included: two in a row.
    void trailingBackslashInTheRootIsKept()
    {
        FixtureOptions o;
        o.trailingBackslash = true;
        Course c(o);
        QVERIFY(c.open());
        QVERIFY(Unit2::ContentRoot.endsWith(QLatin1Char('\\')));
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Лекция"));
        // In the source the four backslashes stand for two characters: one is the end of the
        // configured root, the other is added by the program between root and path. The file must
        // be found all the same, which the next check shows.
        QCOMPARE(Form1->WebBrowser1->LastPath(), c.f.root() + QStringLiteral("\\\\lessons\\page.htm"));
        QVERIFY(QFileInfo::exists(Form1->WebBrowser1->LastLocalFile()));
        pickLesson(QStringLiteral("Справочный материал"));
        QCOMPARE(Form3->WebBrowser1->LastPath(), c.f.root() + QStringLiteral("\\\\ref\\table.htm"));
        pickLesson(QStringLiteral("Аудиоурок"));
        QCOMPARE(Form1->MediaPlayer1->FileName, c.f.root() + QStringLiteral("\\\\media\\speech.mp3"));
        QVERIFY(Form1->MediaPlayer1->IsOpen());
        QCOMPARE(c.journal(), visits({501, 504, 503}));
        QVERIFY(c.errors().isEmpty());
    }

    // A press on the bar brings the video window up, then the button's own action follows.
    void playerButtonShowsTheVideoWindow()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        pickLesson(QStringLiteral("Аудиоурок"));
        TMediaPlayer* player = Form1->MediaPlayer1;
        QVERIFY(!Form5->isVisible());
        // The click goes to the middle of the button's own rectangle, since the whole bar is one
        // widget and the place decides which button is meant.
        QTest::mouseClick(player, Qt::LeftButton, Qt::NoModifier, player->ButtonRect(TMPBtnType::btPlay).center());
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Panel1->Caption(), QStringLiteral("Это звуковой файл"));
        QCOMPARE(player->Mode(), TMPModes::mpPlaying);
        // After a press by hand the buttons change places: pause on, play off. When the program
        // itself starts the medium they are the other way round, as eachKindOpensInItsPlace
        // checks.
        QVERIFY(player->ButtonEnabled(TMPBtnType::btPause));
        QVERIFY(!player->ButtonEnabled(TMPBtnType::btPlay));
    }

    // After a failed opening the dead bar still takes the space bar: the handler shows the
    // video window, whose activation fails, and then the button's own action fails too.
    void spaceBarOnTheDeadBarFailsTwice()
    {
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Испорченные файлы"));
        pickLesson(QStringLiteral("Аудиоурок"));
        QCOMPARE(c.errors().size(), 1);
        TMediaPlayer* player = Form1->MediaPlayer1;
        QVERIFY(player->Visible());
        QVERIFY(!player->IsOpen());
        QVERIFY(!Form5->isVisible());
        // The box of the failed opening is dropped here, so the two messages expected below can
        // come from the space bar alone.
        c.h.boxes().clear();

        // A widget gets the keyboard focus only in the active window, so the window is activated
        // first and the focus waited for. Without it the key press would not be a fair picture of
        // what a person does.
        QApplication::setActiveWindow(Form1);
        player->setFocus();
        QTRY_VERIFY(player->hasFocus());
        QTest::keyClick(player, Qt::Key_Space);
        QVERIFY(Form5->isVisible());
        QCOMPARE(c.errors(), QStringList({QStringLiteral("No MCI device open."), QStringLiteral("No MCI device open.")}));
        QVERIFY(!player->IsOpen());
        verifyButtonsOff(player);
        QCOMPARE(c.journal(), QStringList());
    }

    // "Выход" and closing the window end the program at once with exit code 0; no other
    // window's close handler runs and nothing more is written.
    void leavingEndsTheProgramAtOnce_data()
    {
        QTest::addColumn<bool>("viaMenu");
        QTest::newRow("menu Выход") << true;
        QTest::newRow("closing the window") << false;
    }

    void leavingEndsTheProgramAtOnce()
    {
        QFETCH(bool, viaMenu);
        Course c;
        QVERIFY(c.open());
        pickTopic(QStringLiteral("Устройство компьютера"));
        // A test and a video are left open on purpose: they are the windows whose close handlers
        // must stay silent and which must be hidden at the end.
        pickLesson(QStringLiteral("Тест"));
        pickLesson(QStringLiteral("Видеоурок"));
        QVERIFY(tes->isVisible());
        QVERIFY(Form5->isVisible());
        const QStringList rows = c.journal();
        CloseRecorder closes;

        if (viaMenu)
            clickMenu(Form1->N2);
        else
            Form1->close();
        // Exactly one entry, so the program asked to end once and not a second time while its
        // windows were going away.
        QCOMPARE(c.h.endCodes, QList<int>({0}));
        QVERIFY(c.h.app().Ended());
        QCOMPARE(c.h.app().ExitCode(), 0);
        // The menu item ends the program without closing the window, so no handler runs. Closing
        // the window runs that window's own handler, and this one ends the program before another
        // window is asked.
        QCOMPARE(closes.closed, viaMenu ? QStringList() : QStringList({Form1->Caption()}));
        for (TForm* w : c.h.app().Forms())
            QVERIFY2(!w->isVisible(), qPrintable(w->Caption()));
        QCOMPARE(c.journal(), rows);
        QVERIFY(c.errors().isEmpty());
    }

    // The demo course: every lesson of every topic of every discipline opens from the three
    // lists, and each opening but the test adds one visit row.
    void demoCourseOpensEveryLesson()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("course"));
        // Connections left from earlier cases are closed first, so that the harness below opens
        // the demo store and not one that is still held under the same alias.
        db::CloseAll();
        CreateDemoCourse(root);
        const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
        {
            QFile a(aliases);
            QVERIFY(a.open(QIODevice::WriteOnly));
            a.write(QStringLiteral("[ZUR_MELA]\nPATH=%1\n").arg(root).toUtf8());
        }
        const QByteArray oldAliases = qgetenv("UCHEBNIK_ALIASES");
        qputenv("UCHEBNIK_ALIASES", aliases.toUtf8());
        // Declared after the temporary folder, so it runs before the folder is deleted and also
        // when a check fails half way. The store must be closed by then, because an open file can
        // keep the folder from being removed.
        const auto restore = qScopeGuard([&] {
            qputenv("UCHEBNIK_ALIASES", oldAliases);
            db::CloseAll();
        });
        const auto journalRows = [&] {
            // Opened under a connection name of its own, so looking at the journal does not touch
            // the queries the program is working with.
            QSqlDatabase db = db::OpenStore(root + QStringLiteral("/uchebnik.sqlite"), QStringLiteral("demo-check"), false);
            QStringList out;
            QSqlQuery q(db);
            q.exec(JournalRows);
            while (q.next())
                out << journalRow(q.value(0), q.value(1), q.value(2), q.value(3));
            return out;
        };

        {
            TextbookHarness h;
            QVERIFY(h.created());
            QVERIFY(h.signInAndOpen(QStringLiteral("ivanov")));
            QCOMPARE(entries(Form1->DBLookupComboBox1),
                     QStringList({QStringLiteral("Информатика"), QStringLiteral("Основы программирования"), QStringLiteral("Физика")}));
            std::map<int, int> kinds; // wid -> lessons opened
            // The demo course comes with a journal already filled. Its rows are kept at the front
            // of the expected list, so the comparison also shows that opening lessons leaves the
            // old rows alone.
            QStringList expected = journalRows(); // the demo's weeks of study come first
            for (int d = 0; d < Form1->DBLookupComboBox1->count(); ++d) {
                clickEntry(Form1->DBLookupComboBox1, d);
                // The counts are read anew in each round, because every pick in an outer list
                // rebuilds the inner one. The entries are clicked by index, so equal names would
                // not make the loop skip one.
                for (int t = 0; t < Form1->DBLookupComboBox4->count(); ++t) {
                    clickEntry(Form1->DBLookupComboBox4, t);
                    QVERIFY(Form1->DBLookupComboBox3->count() > 0);
                    for (int l = 0; l < Form1->DBLookupComboBox3->count(); ++l) {
                        clickEntry(Form1->DBLookupComboBox3, l);
                        const QString what = Form1->DBLookupComboBox3->itemText(l);
                        QVERIFY2(h.errors().isEmpty(), qPrintable(what + QStringLiteral(": ") + h.errors().join(QLatin1Char('/'))));
                        // Taken from the current row after the click, so the kind, the number and
                        // the path belong to the lesson the program really opened.
                        const int wid = VarToInt(Form1->Query2->FieldValues(QStringLiteral("wid")));
                        const int nn = currentLesson();
                        const QString path = root + QStringLiteral("\\") + VarToStr(Form1->Query2->FieldValues(QStringLiteral("Path_f")));
                        ++kinds[wid];
                        switch (wid) {
                        case 5:
                        case 6:
                            QVERIFY2(Form1->MediaPlayer1->IsOpen(), qPrintable(what));
                            // Kind 5 is the one with a picture and 6 is sound alone, and both go
                            // through the same player. The video window is checked for 5 only,
                            // since it may still be open from an earlier lesson when a sound is
                            // played.
                            QCOMPARE(Form1->MediaPlayer1->HasVideo(), wid == 5);
                            QCOMPARE(Form1->MediaPlayer1->Mode(), TMPModes::mpPlaying);
                            if (wid == 5)
                                QVERIFY(Form5->isVisible());
                            break;
                        case 3:
                            QVERIFY(Form3->isVisible());
                            QCOMPARE(Form3->WebBrowser1->LastPath(), path);
                            QVERIFY2(QFileInfo::exists(Form3->WebBrowser1->LastLocalFile()), qPrintable(path));
                            break;
                        case 8:
                            QVERIFY(tes->isVisible());
                            break;
                        default:
                            QCOMPARE(Form1->WebBrowser1->LastPath(), path);
                            QVERIFY2(QFileInfo::exists(Form1->WebBrowser1->LastLocalFile()), qPrintable(path));
                        }
                        if (wid != 8)
                            expected << visit(1, nn);
                        // The whole journal is compared after each lesson and not once at the end,
                        // so a missing, doubled or wrong row is reported at the lesson that caused
                        // it.
                        QCOMPARE(journalRows(), expected);
                    }
                }
            }
            // The counts below make sure that the special branches of the switch were reached.
            // Without them a demo course that had lost its tests or media would pass unnoticed.
            QCOMPARE(kinds.size(), size_t(7)); // page, picture, reference, practice, video, audio, test
            QVERIFY(kinds.count(8) == 1 && kinds.count(5) == 1 && kinds.count(6) == 1 && kinds.count(3) == 1);
        }
        {
            // The other speciality sees its own disciplines.
            TextbookHarness h;
            // A second sign-in needs a new harness, and the first has left its own block before
            // this one is created.
            QVERIFY(h.signInAndOpen(QStringLiteral("kuznecova")));
            QCOMPARE(entries(Form1->DBLookupComboBox1), QStringList({QStringLiteral("Информатика"), QStringLiteral("Экономическая теория")}));
        }
    }
};

UC_GUI_TEST_MAIN(TestUnit1)
#include "test_unit1.moc"
