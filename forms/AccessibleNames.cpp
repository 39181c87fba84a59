#include "forms/AccessibleNames.h"

#include "frame/Controls.h"
#include "forms/QuestionStates.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "viewers/MediaPlayer.h"
#include "viewers/WebBrowser.h"
#include "frame/MaskEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBRichEdit.h"
#include "widgets/DBNavigator.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// The answer key lives in a hidden text box; a screen reader reads hidden widgets too, so
// the key is offered as a plain widget without its text.
const char* const KeepTextFromReaders = "ucKeepTextFromReaders";

QAccessibleInterface* WithoutText(const QString&, QObject* o)
{
    if (!o || !o->isWidgetType() || !o->property(KeepTextFromReaders).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(o), QAccessible::Client);
}


void Name(QWidget* w, const QString& name, const QString& description = {})
{
    if (!w)
        return;
    w->setAccessibleName(name);
    if (!description.isEmpty())
        w->setAccessibleDescription(description);
}

void NameSignIn(TForm2* f)
{
    Name(f->Image1, QStringLiteral("Заставка"));
    Name(f->MaskEdit1, QStringLiteral("Пароль"));
    // The student panel's texts are read as they show (name, speciality, group).
    Name(f->Panel2, QStringLiteral("Студент"));
    Name(f->ListBox1, QStringLiteral("Параметры"));
    Name(f->MaskEdit2, QStringLiteral("Новый пароль"));
    Name(f->MaskEdit3, QStringLiteral("Новый пароль ещё раз"));
    Name(f->DBLookupComboBox1, QStringLiteral("Специальность"));
    Name(f->DBLookupComboBox2, QStringLiteral("Группа"));
    Name(f->MaskEdit4, QStringLiteral("ФИО"));
}

void NameCourse(TForm1* f)
{
    // Each list by its band's label.
    Name(f->DBLookupComboBox1, QStringLiteral("Дисциплина"));
    Name(f->DBLookupComboBox4, QStringLiteral("Тема"));
    Name(f->DBLookupComboBox3, QStringLiteral("Вид занятий"));
    Name(f->WebBrowser1, QStringLiteral("Страница урока"));
    Name(f->MediaPlayer1, QStringLiteral("Проигрыватель"));
    Name(f->StatusBar1, QStringLiteral("Строка состояния"));
}

void NameTest(Ttes* f)
{
    Name(f->WebBrowser1, QStringLiteral("Вопрос"));
    Name(f->Panel1, QStringLiteral("Номера вопросов"));
    Name(f->Panel2, QStringLiteral("Ответ"));
    const char* const letters[] = {"A", "B", "C", "D", "E"};
    QRadioButton* const radios[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4,
                                    f->RadioButton5};
    for (int k = 0; k < 5; ++k)
        Name(radios[k], QString::fromLatin1(letters[k]));
    f->Memo1->setProperty(KeepTextFromReaders, true);
    // One made already (a reader listening since start-up) is made again without text.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(f->Memo1); made && made->textInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    Name(f->Memo1, QStringLiteral("Ключ"));
    // Label5 keeps no name of its own: its text is its name, and each new grade is
    // announced by the name-changed event a label sends when its text changes.
    new TQuestionStates(f);
}

void NameJournal(TForm4* f)
{
    Name(f->DBGrid1, QStringLiteral("Журнал"));
    Name(f->DBNavigator1, QStringLiteral("Переход по записям"));
    const std::pair<TNavigateBtn, const char*> buttons[] = {
        {TNavigateBtn::nbFirst, "Первая запись"},
        {TNavigateBtn::nbPrior, "Предыдущая запись"},
        {TNavigateBtn::nbNext, "Следующая запись"},
        {TNavigateBtn::nbLast, "Последняя запись"},
    };
    for (const auto& [b, name] : buttons)
        Name(f->DBNavigator1->Button(b), QString::fromUtf8(name));
}

void NameBoard(TForm66* f)
{
    Name(f->Edit1, QStringLiteral("Кому вопрос"));
    Name(f->Edit2, QStringLiteral("От кого вопрос"));
    Name(f->DateTimePicker1, QStringLiteral("Когда задан"));
    Name(f->DBGrid1, QStringLiteral("Вопросы"));
    Name(f->DBLookupComboBox1, QStringLiteral("Кому вопрос"));
    Name(f->DBLookupComboBox2, QStringLiteral("От кого  вопрос"));
    Name(f->DBEdit1, QStringLiteral("Кому вопрос"));
    Name(f->DBEdit2, QStringLiteral("От кого вопрос"));
    Name(f->DBRichEdit1, QStringLiteral("Вопрос"));
    Name(f->DBRichEdit2, QStringLiteral("Ответ"));
}

} // namespace

void NameControls()
{
    // After the application's own factory: the factory installed last is asked first.
    static const bool factory = (QAccessible::installFactory(WithoutText), true);
    Q_UNUSED(factory);
    if (Form2)
        NameSignIn(Form2);
    if (Form1)
        NameCourse(Form1);
    if (Form3)
        Name(Form3->WebBrowser1, QStringLiteral("Справка"));
    if (tes)
        NameTest(tes);
    if (Form4)
        NameJournal(Form4);
    if (Form5)
        Name(Form5->Panel1, QStringLiteral("Видео"));
    if (Form66)
        NameBoard(Form66);
}
