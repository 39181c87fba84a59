// What a screen reader is told: every control of the seven windows has a name, the lists
// of the course window their band's label, the number labels «Вопрос N» with the state
// their colour shows.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestTextbook.h"
#include "tests/support/TextbookHarness.h"

#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "frame/Controls.h"
#include "frame/MaskEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <memory>

namespace {

QString nameOf(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

QStringList descriptions()
{
    QStringList out;
    for (int i = 1; i <= 25; ++i)
        out << tes->NumberLabels[i]->accessibleDescription();
    return out;
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

private slots:
    void initTestCase()
    {
        QVERIFY(MakeOneTestTextbook(f, h));
    }

    // Every control a person can reach (it takes the focus) has a name.
    void everyControlNamed_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::newRow("sign-in") << static_cast<QWidget*>(Form2);
        QTest::newRow("board") << static_cast<QWidget*>(Form66);
        QTest::newRow("course") << static_cast<QWidget*>(Form1);
        QTest::newRow("reference") << static_cast<QWidget*>(Form3);
        QTest::newRow("test") << static_cast<QWidget*>(tes);
        QTest::newRow("journal") << static_cast<QWidget*>(Form4);
        QTest::newRow("video") << static_cast<QWidget*>(Form5);
    }
    void everyControlNamed()
    {
        QFETCH(QWidget*, window);
        QStringList unnamed;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Popups (a list's drop-down) are windows of their own, read by their items.
            if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QScrollBar*>(w) || w->window() != window)
                continue;
            // A part of a named control (the line of a list, the viewport of a grid).
            QWidget* p = w->parentWidget();
            const bool partOfNamed = p && p != window && !p->accessibleName().isEmpty()
                                     && (w->focusProxy() || p->focusProxy() == w || qobject_cast<QAbstractScrollArea*>(p));
            if (nameOf(w).trimmed().isEmpty() && !partOfNamed)
                unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void namesOfTheLists_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("discipline") << static_cast<QWidget*>(Form1->DBLookupComboBox1) << QStringLiteral("Дисциплина");
        QTest::newRow("topic") << static_cast<QWidget*>(Form1->DBLookupComboBox4) << QStringLiteral("Тема");
        QTest::newRow("kind") << static_cast<QWidget*>(Form1->DBLookupComboBox3) << QStringLiteral("Вид занятий");
        QTest::newRow("password") << static_cast<QWidget*>(Form2->MaskEdit1) << QStringLiteral("Пароль");
        QTest::newRow("A") << static_cast<QWidget*>(tes->RadioButton1) << QStringLiteral("A");
        QTest::newRow("E") << static_cast<QWidget*>(tes->RadioButton5) << QStringLiteral("E");
        QTest::newRow("hand in") << static_cast<QWidget*>(tes->Button2) << QStringLiteral("Сдать анкету");
    }
    void namesOfTheLists()
    {
        QFETCH(QWidget*, control);
        QFETCH(QString, name);
        QCOMPARE(nameOf(control), name);
    }

    // The answer key, in its hidden text box, is not offered to a reader.
    void keyNotReadOut()
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tes->Memo1);
        QVERIFY(a);
        QVERIFY(!a->textInterface());
        QVERIFY(!a->text(QAccessible::Value).contains(QLatin1Char('A')));
        QVERIFY(a->state().invisible);
    }

    // The states follow the colours: after set-up slot 1 is current, the others without
    // an answer; a move with a letter makes the slot left «ответ выбран».
    void statesOfTheNumberLabels()
    {
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w where (nn=305) and(u.wid=w.wid)"));
        Form1->Query2->Open();
        tes->Show();
        QCoreApplication::processEvents();
        QVERIFY(!tes->Panel2->isHidden());
        for (int i = 1; i <= 25; ++i)
            QCOMPARE(nameOf(tes->NumberLabels[i]), QStringLiteral("Вопрос %1").arg(i));
        QStringList expected(25, QStringLiteral("без ответа"));
        expected[0] = QStringLiteral("текущий вопрос");
        QCOMPARE(descriptions(), expected);

        QTest::mouseClick(tes->RadioButton2, Qt::LeftButton);
        QTest::mouseClick(tes->NumberLabels[3], Qt::LeftButton);
        expected[0] = QStringLiteral("ответ выбран");
        expected[2] = QStringLiteral("текущий вопрос");
        QCOMPARE(descriptions(), expected);
        QTest::mouseClick(tes->NumberLabels[5], Qt::LeftButton);
        expected[2] = QStringLiteral("без ответа");
        expected[4] = QStringLiteral("текущий вопрос");
        QCOMPARE(descriptions(), expected);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tes->NumberLabels[5]);
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("текущий вопрос"));
    }
};

UC_GUI_TEST_MAIN(TestAccessible)
#include "test_accessible.moc"
