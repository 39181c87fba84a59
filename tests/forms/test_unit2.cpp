// Start-up, the window set and the sign-in window, through the real widgets.
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include "frame/Controls.h"
#include "frame/MaskEdit.h"
#include "data/Query.h"
#include "data/Variant.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "widgets/DBText.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// Two specialities with their own disciplines; students of both.
void seedCourse(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addSpec(2, QStringLiteral("Электроника"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addGroup(20, QStringLiteral("Э-21"), 2);
    f.addStudent(17, QStringLiteral("Иванов Иван Иванович"), 10, QStringLiteral("секрет"));
    f.addStudent(18, QStringLiteral("Петрова Анна"), 20, QStringLiteral("anna 1"));
    // Students 19 and 20 share one password so that whoMatchesAPassword can pin which of them a
    // sign-in finds: it expects 19, the row added first.
    f.addStudent(19, QStringLiteral("Сидоров Пётр"), 20, QStringLiteral("общий"));
    f.addStudent(20, QStringLiteral("Козлов Олег"), 10, QStringLiteral("общий"));
    // This password does find a row, but the row has no name. whoMatchesAPassword expects such a
    // sign-in to count as a failure.
    f.addStudent(21, QString(), 10, QStringLiteral("безымянный"));
    f.addDiscipline(5, QStringLiteral("Информатика"));
    f.addDiscipline(6, QStringLiteral("Алгоритмы"));
    f.addDiscipline(7, QStringLiteral("Схемотехника"));
    // Speciality 1 gets disciplines 5 and 6, speciality 2 only 7. A student of group 10 must
    // therefore see two disciplines in the textbook and never "Схемотехника".
    f.addSpecDisc(1, 5);
    f.addSpecDisc(1, 6);
    f.addSpecDisc(2, 7);
}

// Collects one field from every row by row index, with no call here to move the current record.
// With no rows the list is empty, so a comparison against it fails instead of reading past the
// end.
QStringList column(TDataSet* ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VarToStr(ds->Value(r, field));
    return out;
}

// The runs of blanks and the line breaks belong to both texts. The tests compare whole strings, so
// any change of spacing in the program has to be repeated here.
const QString WrongPassword = QStringLiteral("Пароль   не  опознан...\nВведите пароль еще раз!");
const QString MustSignIn = QStringLiteral("     Необходимо\nзарегистрироваться!!!");

} // namespace

// The tests set up the course first and start the program on it through the harness afterwards,
// because start-up already reads the alias and the store. As locals are destroyed in reverse
// order, the harness also goes before the course it uses.
class TestUnit2 : public QObject {
    Q_OBJECT

private slots:
    void windowSetIsCreatedInOrderWithItsCaptions()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.created());
        const std::vector<TForm*> forms = h.app().Forms();
        // Checked before the loop below, which indexes captions by the position of each window;
        // QCOMPARE leaves the test on a mismatch, so a longer window set cannot run past the list.
        QCOMPARE(forms.size(), size_t(7));
        // The sign-in window has to come first, and it is also the one expected as main form. The
        // captions that follow are listed in this same order.
        const std::vector<TForm*> expected{Form2, Form66, Form1, Form3, tes, Form4, Form5};
        QCOMPARE(forms, expected);
        QCOMPARE(h.app().MainForm(), static_cast<TForm*>(Form2));
        const QStringList captions{
            QStringLiteral("Электронный учебник - Кордалин"),
            QStringLiteral("Окно   ответов  и  вопросов"),
            QStringLiteral("         Электронный учебник - Кордалин "),
            QStringLiteral("   Справочный  материал"),
            QStringLiteral("                  Модуль тестирование "),
            QStringLiteral("          Студент  -    "),
            QStringLiteral("         Просмотр  видео"),
        };
        for (size_t i = 0; i < forms.size(); ++i)
            QCOMPARE(forms[i]->Caption(), captions[int(i)]);
        // Only the sign-in window is visible; its active data sets are open.
        for (TForm* form : forms)
            QCOMPARE(form->isVisible(), form == Form2);
        // Both sets must be open straight after start-up, before anyone signs in: the course seeds
        // two specialities and two groups, hence two rows in each.
        QVERIFY(Form2->Query2->Active());
        QVERIFY(Form2->Query3->Active());
        QCOMPARE(column(Form2->Query2, QStringLiteral("spec")),
                 (QStringList{QStringLiteral("Программирование"), QStringLiteral("Электроника")}));
        QCOMPARE(Form2->Query3->RecordCount(), 2);
        // The alias's lines are in the hidden list; the content root is the first less five.
        QCOMPARE(Form2->ListBox1->item(0)->text(), QStringLiteral("PATH=") + f.contentRoot());
        QCOMPARE(Unit2::ContentRoot, f.contentRoot());
        QVERIFY(h.boxes().boxes.empty());
        QCOMPARE(h.app().Title, QStringLiteral("Электронный учебник"));
    }

    void signInWindowAsDesigned()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        // Keyboard focus exists only in an active window. Without this wait focusWidget() could
        // still be null when the password field is checked.
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QCOMPARE(Form2->Client()->width(), 501);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->MaskEdit1));
        QCOMPARE(Form2->MaskEdit1->echoMode(), QLineEdit::Password);
        // The masking character comes from the widget's style and not from a property of the
        // field, so the style is asked, with the field itself as the widget concerned.
        QCOMPARE(Form2->MaskEdit1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form2->MaskEdit1),
                 int('*'));
        QCOMPARE(Form2->MaskEdit1->toolTip(), QStringLiteral("Если у Вас его еще нет - придумайте!!!"));
        QCOMPARE(Form2->MaskEdit1->geometry(), QRect(144, 48, 177, 21));
        QCOMPARE(Form2->Button1->text(), QStringLiteral("ОК"));
        QCOMPARE(Form2->Panel1->geometry(), QRect(0, 0, 501, 103));
        QVERIFY(!Form2->Panel2->isVisible());
        // isHidden() tells that the widget itself is hidden, while isVisible() is also false when
        // merely a parent is not shown.
        QVERIFY(Form2->Panel3->isHidden());
        QVERIFY(Form2->Label3->isHidden());
        QVERIFY(Form2->SpeedButton1->isHidden() && Form2->SpeedButton2->isHidden() && Form2->ListBox1->isHidden());
        QCOMPARE(Form2->Button4->text(), QStringLiteral("Учебник"));
        QCOMPARE(Form2->SpeedButton1->text(), QStringLiteral("Посмотреть результаты "));
        // Tab leaves the password for "ОК".
        QTest::keyClick(Form2->MaskEdit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->Button1));
    }

    void signInShowsTheStudentAndOpensTheTextbook()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        // Signing in fills the panel from the student's row: name, speciality and group each
        // appear in a DBText, and the name is copied to MaskEdit4 as well.
        h.signIn(QStringLiteral("секрет"));
        QVERIFY(Form2->Panel2->isVisible());
        QCOMPARE(Form2->DBText1->text(), QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(Form2->DBText2->text(), QStringLiteral("Программирование"));
        QCOMPARE(Form2->DBText3->text(), QStringLiteral("П-11"));
        QCOMPARE(Form2->MaskEdit4->text(), QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(VarToInt(Form2->Query1->FieldValues(QStringLiteral("kod_student"))), 17);
        // The focus has to land on this button, or the Enter sent below would not stand for what a
        // user gets by pressing Enter twice.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->Button4));
        QVERIFY(h.boxes().boxes.empty());
        // The second Enter presses the focused "Учебник".
        QTest::keyClick(Form2->Button4, Qt::Key_Return);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        // The speciality number at the end follows from the student: student 17 is in group 10,
        // group 10 belongs to speciality 1, so the statement ends in s.kod_spec=1.
        QCOMPARE(Form1->Query1->SQL->Lines(),
                 (QStringList{QStringLiteral("select * from disciplina.db d,spec_disc.db s "),
                              QStringLiteral("where (d.kod_disz=s.kod_disz)and(s.kod_spec=1)")}));
        QVERIFY(Form1->Query1->Active());
        // The statement has no "order by", so this comparison also fixes the order in which the
        // two rows come back.
        QCOMPARE(column(Form1->Query1, QStringLiteral("Disziplina")),
                 (QStringList{QStringLiteral("Информатика"), QStringLiteral("Алгоритмы")}));
        QVERIFY(h.boxes().boxes.empty());
        QVERIFY(h.endCodes.isEmpty());
    }

    void wrongPasswordsEndTheProgramOnTheThird()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        h.signIn(QStringLiteral("нет такого"));
        h.signIn(QStringLiteral("СЕКРЕТ")); // case matters
        // Two failures, two identical messages; the count below must agree with them, as it
        // decides when the program ends.
        QCOMPARE(h.messages(), (QStringList{WrongPassword, WrongPassword}));
        QCOMPARE(Unit2::FailedSignIns, 2);
        QCOMPARE(Form2->MaskEdit1->text(), QStringLiteral("СЕКРЕТ")); // the field keeps its text
        QVERIFY(h.endCodes.isEmpty());
        // The third failure takes another path: the program is asked to end with code 0, the
        // sign-in window goes away and the message list stays at two.
        h.signIn(QStringLiteral("снова нет"));
        QCOMPARE(h.endCodes, QList<int>{0});
        QCOMPARE(h.messages().size(), 2); // no message the third time
        QVERIFY(!Form2->isVisible());
    }

    void failuresAreNeverReset()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        h.signIn(QStringLiteral("x"));
        h.signIn(QStringLiteral("y"));
        // A success between failures leaves the count alone: x and y make 2, this sign-in keeps it
        // at 2, and z below is the third failure, which ends the program.
        h.signIn(QStringLiteral("секрет"));
        QVERIFY(Form2->Panel2->isVisible());
        QCOMPARE(Unit2::FailedSignIns, 2);
        QVERIFY(h.endCodes.isEmpty());
        h.signIn(QStringLiteral("z"));
        QCOMPARE(h.endCodes, QList<int>{0});
    }

    void failureAfterSuccessEmptiesThePanel()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        h.signIn(QStringLiteral("секрет"));
        // The panel stays visible after the failed attempt, but its texts follow the query, which
        // no longer has a student to show.
        h.signIn(QStringLiteral("неверно"));
        QVERIFY(Form2->Panel2->isVisible());
        QCOMPARE(Form2->DBText1->text(), QString());
        QCOMPARE(Form2->DBText2->text(), QString());
        // Opening the textbook goes by the current student and not by the visible panel, so it
        // answers with the request to sign in and leaves the sign-in window up.
        h.openTextbook();
        QCOMPARE(h.messages(), (QStringList{WrongPassword, MustSignIn}));
        QVERIFY(!Form1->isVisible());
        QVERIFY(Form2->isVisible());
    }

    // An engine error stops the sign-in after the query is built: nothing else changes,
    // and with the query closed there is no current student.
    void signInQueryThatCannotOpen()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        h.signIn(QStringLiteral("секрет"));
        // Renamed only after a first successful sign-in, so that the second one meets an engine
        // error while the panel still holds the first student's data.
        f.exec(QStringLiteral("alter table fio_student rename to fio_student_away"));
        h.signIn(QStringLiteral("другой"));
        // Engine errors and the program's own messages are collected apart: one error here, and no
        // message about a wrong password.
        QCOMPARE(h.errors().size(), 1);
        QVERIFY2(h.errors()[0].contains(QStringLiteral("fio_student")), qPrintable(h.errors()[0]));
        QVERIFY(h.messages().isEmpty());
        // An attempt that the engine could not answer is not a wrong password and must not bring
        // the user closer to the end of the program.
        QCOMPARE(Unit2::FailedSignIns, 0);
        QVERIFY(!Form2->Query1->Active());
        // These edit fields hold copies made at the last success and keep them. DBText1 reads the
        // query itself and is therefore empty once the query is closed.
        QCOMPARE(Form2->MaskEdit2->text(), QStringLiteral("секрет"));
        QCOMPARE(Form2->MaskEdit4->text(), QStringLiteral("Иванов Иван Иванович"));
        QVERIFY(Form2->Panel2->isVisible());
        QCOMPARE(Form2->DBText1->text(), QString());
        h.openTextbook();
        QCOMPARE(h.messages(), QStringList{MustSignIn});
        QVERIFY(!Form1->isVisible());
    }

    void whoMatchesAPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("fio"); // empty: the attempt fails
        QTest::newRow("blank inside") << "anna 1" << "Петрова Анна";
        QTest::newRow("not trimmed") << "anna 1 " << "";
        // Both students 19 and 20 fit this password; the sign-in must settle on one row and not
        // fail because there are two.
        QTest::newRow("shared password: first row") << "общий" << "Сидоров Пётр";
        QTest::newRow("student without a name") << "безымянный" << "";
        QTest::newRow("empty password matches nobody") << "" << "";
        QTest::newRow("quote is just text") << "' or '1'='1" << "";
    }
    void whoMatchesAPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, fio);
        CourseFixture f;
        seedCourse(f);
        // Students 30 and 31 give the empty password something it could wrongly match, one with
        // NULL and one with an empty text. Without them that data row would pass for want of
        // candidates.
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values (30, 'Без пароля', 10, NULL)"));
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values (31, 'Пустой пароль', 10, '')"));
        TextbookHarness h;
        h.signIn(password);
        QCOMPARE(Form2->DBText1->text(), fio);
        // The expected name doubles as the expected outcome: "Петрова Анна" means no failure and
        // no message, an empty name means one of each.
        QCOMPARE(Unit2::FailedSignIns, fio.isEmpty() ? 1 : 0);
        QCOMPARE(h.messages().size(), fio.isEmpty() ? 1 : 0);
    }

    // The password field has no length limit: a long pasted password still finds its student.
    void longPasswordIsNotCut()
    {
        CourseFixture f;
        seedCourse(f);
        // 33000 letters plus the five of the ending make 33005, more than the 32767 characters a
        // QLineEdit accepts by default. The different ending would be lost in a cut, so a
        // shortened password could not match.
        const QString longPassword = QString(33000, QLatin1Char('p')) + QStringLiteral("конец");
        f.addStudent(40, QStringLiteral("Длинный Пароль"), 10, longPassword);
        TextbookHarness h;
        Form2->MaskEdit1->clear();
        Form2->MaskEdit1->insert(longPassword); // as a paste does
        // Checked before Enter is pressed, so that a cut in the field is told apart from a lookup
        // that fails on the full text.
        QCOMPARE(Form2->MaskEdit1->text(), longPassword);
        QTest::keyClick(Form2->MaskEdit1, Qt::Key_Return);
        QCOMPARE(Form2->DBText1->text(), QStringLiteral("Длинный Пароль"));
        QVERIFY(h.messages().isEmpty());
    }

    void closingTheSignInWindowEndsNormally()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        // Closing the main window by hand ends the program with code 0, the same code as the third
        // wrong password, and asks nothing.
        Form2->close();
        QCOMPARE(h.endCodes, QList<int>{0});
        QVERIFY(h.boxes().boxes.empty());
    }

    void contentRootKeepsATrailingBackslash()
    {
        FixtureOptions o;
        o.trailingBackslash = true;
        CourseFixture f(o);
        seedCourse(f);
        TextbookHarness h;
        QVERIFY(h.created());
        // The root is taken over as the alias gives it, backslash included. Code that appends "\"
        // and a lesson path to it must cope with both forms.
        QVERIFY(Unit2::ContentRoot.endsWith(QLatin1Char('\\')));
        QCOMPARE(Unit2::ContentRoot, f.contentRoot());
        h.signIn(QStringLiteral("секрет"));
        QCOMPARE(Form2->DBText1->text(), QStringLiteral("Иванов Иван Иванович"));
    }

    // The content root comes from the alias's PATH line even when the file lists it later.
    void contentRootFromThePathLine()
    {
        CourseFixture f;
        seedCourse(f);
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\nDEFAULT DRIVER=PARADOX\nPATH=%1\n").arg(f.contentRoot()).toUtf8());
        TextbookHarness h;
        QVERIFY(h.created());
        QCOMPARE(Unit2::ContentRoot, f.contentRoot());
        // The section header is not listed, which leaves two entries. PATH comes first in the list
        // although the file names the driver first, and the content root is read from that first
        // entry.
        QCOMPARE(Form2->ListBox1->count(), 2);
        QCOMPARE(Form2->ListBox1->item(1)->text(), QStringLiteral("DEFAULT DRIVER=PARADOX"));
        QVERIFY(h.boxes().boxes.empty());
    }

    // "PATH = folder" as ini files allow: the content root is the folder, exactly.
    void contentRootFromALineWithBlanks()
    {
        CourseFixture f;
        seedCourse(f);
        // A comment line, an empty line and blanks on both sides of "=" are all allowed in the
        // file; none of them may reach the list or the root.
        f.writeAliasText(QStringLiteral("[ZUR_MELA]\n; the course\n\nPATH   =  %1\nDEFAULT DRIVER = PARADOX\n")
                             .arg(f.contentRoot())
                             .toUtf8());
        TextbookHarness h;
        QVERIFY(h.created());
        QCOMPARE(Unit2::ContentRoot, f.contentRoot());
        // The line is stored without the blanks around "=", so cutting the five characters of
        // "PATH=" leaves exactly the folder.
        QCOMPARE(Form2->ListBox1->item(0)->text(), QStringLiteral("PATH=") + f.contentRoot());
        QCOMPARE(Form2->ListBox1->item(1)->text(), QStringLiteral("DEFAULT DRIVER=PARADOX"));
        QVERIFY(h.boxes().boxes.empty());
        QVERIFY(h.signInAndOpen(QStringLiteral("секрет")));
    }

    void startUpFailures_data()
    {
        // Each row names a fault and a part of the text that the fatal box must contain, so that
        // the user learns which file, alias or table is the cause.
        QTest::addColumn<StartUpFault>("fault");
        QTest::addColumn<QString>("textPart");
        QTest::newRow("no alias file") << StartUpFault::NoAliasFile << "aliases";
        QTest::newRow("alias missing in the file") << StartUpFault::AliasNotInFile << "ZUR_MELA";
        QTest::newRow("no store") << StartUpFault::NoStore << "uchebnik.sqlite";
        QTest::newRow("store without spec.db") << StartUpFault::NoSpecTable << "spec";
        QTest::newRow("store without gruppa.db") << StartUpFault::NoGruppaTable << "gruppa";
        QTest::newRow("alias line that is no parameter") << StartUpFault::AliasLineNoParameter << "aliases.ini, line 3:";
    }
    void startUpFailures()
    {
        QFETCH(StartUpFault, fault);
        QFETCH(QString, textPart);
        // Held in a local so that the faulty course lasts until the harness is gone.
        const auto f = CourseWithStartUpFault(fault);
        TextbookHarness h;
        QVERIFY(!h.created());
        const auto& boxes = h.boxes().boxes;
        // One fault gives one box, with no follow-up errors from later start-up steps. The size is
        // checked first because the next lines read boxes[0].
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, RecordingMessageBoxes::Kind::Fatal);
        QVERIFY2(boxes[0].text.contains(textPart, Qt::CaseInsensitive), qPrintable(boxes[0].text));
        QVERIFY(h.app().Forms().empty());
        QVERIFY(!Form2); // no pointer to a window that was never made
    }

    void textbookCanBeOpenedAfterAFailedOpening()
    {
        CourseFixture f;
        seedCourse(f);
        // Signing in does not need this table, opening the textbook does. The rename therefore
        // lets the sign-in succeed and fails only the next step.
        f.exec(QStringLiteral("alter table spec_disc rename to spec_disc_away"));
        TextbookHarness h;
        h.signIn(QStringLiteral("секрет"));
        h.openTextbook();
        QCOMPARE(h.errors().size(), 1);
        QVERIFY2(h.errors()[0].contains(QStringLiteral("spec_disc")), qPrintable(h.errors()[0]));
        QVERIFY(!Form1->isVisible());
        QVERIFY(Form2->isVisible());
        f.exec(QStringLiteral("alter table spec_disc_away rename to spec_disc"));
        h.openTextbook();
        // Still one error, the one from the first try: the second opening adds none.
        QCOMPARE(h.errors().size(), 1);
        QVERIFY(Form1->isVisible());
        // Two lines show that the statement is built afresh on each opening. Had the second try
        // appended to what the failed one left, there would be four.
        QCOMPARE(Form1->Query1->SQL->Count(), 2);
        QCOMPARE(Form1->Query1->RecordCount(), 2);
    }

    void accountPanelConfirmationField()
    {
        CourseFixture f;
        seedCourse(f);
        TextbookHarness h;
        Form2->MaskEdit2->setText(QStringLiteral("abc"));
        // The two entries differ only in the case of the last letter, which must be enough to
        // reject them; both fields are then emptied for a new try.
        Form2->MaskEdit3->setText(QStringLiteral("abC"));
        QTest::keyClick(Form2->MaskEdit3, Qt::Key_Return);
        QCOMPARE(h.messages(), QStringList{QStringLiteral("Пароли не соответствуют\nповторите ввод еще раз!")});
        QVERIFY(Form2->MaskEdit2->text().isEmpty() && Form2->MaskEdit3->text().isEmpty());
        Form2->MaskEdit2->setText(QStringLiteral("abc"));
        Form2->MaskEdit3->setText(QStringLiteral("abc"));
        QTest::keyClick(Form2->MaskEdit3, Qt::Key_Return);
        // Still the one message from the mismatch: equal entries are accepted without any.
        QCOMPARE(h.messages().size(), 1);
    }
};

UC_GUI_TEST_MAIN(TestUnit2)
#include "test_unit2.moc"
