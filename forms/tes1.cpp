#include "forms/tes1.h"

#include "frame/Align.h"
#include "frame/Application.h"
#include "frame/Controls.h"
#include "core/CourseFile.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/Paths.h"
#include "core/SystemLocale.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Variant.h"
#include "core/AnswerKey.h"
#include "forms/ReadOnlyStore.h"
#include "data/Engine.h"
#include "data/ServerGrading.h"
#include "data/Session.h"
#include "forms/TestKeys.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "viewers/PageZoom.h"
#include "viewers/WebBrowser.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBlock>
#include <chrono>
#include <cmath>
#include <optional>

namespace tes1 {
QString TestFolder;
qint32 PoolSize = 0;
qint32 CurrentQuestion = 0;
TAnswerRec Answers[26] = {};

namespace {
std::optional<QLocale> gradeLocale;
} // namespace

QLocale GradeLocale()
{
    return gradeLocale ? *gradeLocale : SystemLocale();
}

void SetGradeLocale(const QLocale& locale)
{
    gradeLocale = locale;
}

void ResetGradeLocale()
{
    gradeLocale.reset();
}
} // namespace tes1

using namespace tes1;

Ttes* tes = nullptr;

namespace {

constexpr int SlotCount = 25;
const QColor Navy(0, 0, 128);

QRandomGenerator& Random()
{
    static QRandomGenerator generator;
    return generator;
}

// Slots are 1..25; anything else is a fault of the caller, not a slot to write.
int CheckedSlot(int slot)
{
    if (slot < 1 || slot > SlotCount)
        throw Exception(QStringLiteral("Range check error"));
    return slot;
}

// A variant joined to text: a null cannot be converted.
QString VarToText(const QVariant& v)
{
    if (VarIsNull(v))
        throw EVariantError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    return VarToStr(v);
}

// Unchecks a radio button too: an exclusive group will not let its checked one go.
void SetChecked(QRadioButton* b, bool on)
{
    if (b->isChecked() == on)
        return;
    if (on) {
        b->setChecked(true);
        return;
    }
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

// The grade in the general format: at most 15 significant digits, no trailing zeros,
// the locale's decimal separator.
QString GradeText(long double grade)
{
    QString s = QString::number(static_cast<double>(grade), 'g', 15);
    s.replace(QLatin1Char('.'), GradeLocale().decimalPoint());
    return s;
}

QString QuestionPage(int question)
{
    return TestFolder + QLatin1Char('\\') + QString::number(question) + QStringLiteral(".htm");
}

// Anchored to the right edge: the button keeps the right margin it has on a window
// maximised on a 1024-pixel-wide screen, where it stands at 841 as designed.
constexpr int Button2RightMargin = 94;

} // namespace

Ttes::Ttes()
{
    tes = this;
    SetCaption(QStringLiteral("                  Модуль тестирование "));
    SetDesignedSize(769, 471);
    SetDesignedPlace(192, 119);
    SetShownMaximized(true);
    QWidget* c = Client();

    Label5 = new QLabel(c);
    Label5->setFont(DesignFont(32, true));
    SetFontColor(Label5, Qt::red);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetAlign(Label5, TAlign::alClient);

    WebBrowser1 = new TWebBrowser(c);
    new TPageZoom(WebBrowser1);
    WebBrowser1->setGeometry(432, 264, 497, 0);

    Panel1 = new TPanel(c);
    Panel1->resize(761, 33);
    Panel1->hide();
    SetAlign(Panel1, TAlign::alTop);

    Panel2 = new TPanel(c);
    Panel2->resize(761, 54);
    Panel2->hide();
    SetAlign(Panel2, TAlign::alBottom);
    Panel2->installEventFilter(this);

    Label1 = MakeLabel(Panel2, QStringLiteral("Label1"), 368, 8, 48, 16);
    Label1->setFont(DesignFont(13, true));
    SetFontColor(Label1, Navy);
    Label1->hide();
    Label1->installEventFilter(this);

    const int lefts[] = {24, 80, 144, 208, 280};
    const char* const letters[] = {"A", "B", "C", "D", "E"};
    QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5};
    for (int k = 0; k < 5; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(letters[k]), Panel2);
        b->setGeometry(lefts[k], 16, 49, 33);
        b->setFont(DesignFont(24, true));
        SetFontColor(b, Navy);
        *buttons[k] = b;
    }

    Button2 = new QPushButton(QStringLiteral("Сдать анкету"), Panel2);
    Button2->setGeometry(841, 24, 81, 25);
    On(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });

    Memo1 = new QPlainTextEdit(c);
    Memo1->setGeometry(0, 0, 129, 333);
    Memo1->setPlainText(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->hide();
    SetAlign(Memo1, TAlign::alLeft);

    Query1 = new TQuery(this);
    attempt_ = new TQuery(this);

    OnActivate = [this] { FormActivate(this); };
    OnClose = [this](TCloseAction& a) { FormClose(this, a); };

    new TTestKeys(this);
}

Ttes::~Ttes()
{
    if (tes == this)
        tes = nullptr;
}

QRadioButton* Ttes::radio(int k) const
{
    QRadioButton* const all[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    return all[k - 1];
}

bool Ttes::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Resize && watched == Panel2) {
        Button2->move(Panel2->width() - Button2RightMargin - Button2->width(), Button2->y());
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // A label's click: the left button released over the label that it went down on.
        auto* label = qobject_cast<QLabel*>(watched);
        auto* m = static_cast<QMouseEvent*>(e);
        if (label && m->button() == Qt::LeftButton && label->rect().contains(m->position().toPoint()))
            Guard([&] { Label1Click(label); });
    }
    return TForm::eventFilter(watched, e);
}

QString Ttes::KeyLine(int index) const
{
    const QTextBlock block = Memo1->document()->findBlockByNumber(index);
    return block.isValid() ? block.text() : QString();
}

void Ttes::loadKey(const QString& coursePath)
{
    const QString local = paths::LocalPath(coursePath);
    const QByteArray head = coursefile::Head(local, answerkey::MaxBytes + 1, QStringLiteral("the answer key")).bytes;
    const answerkey::Key key = answerkey::Read(head, PoolSize);
    if (!key.refusal.isEmpty())
        throw EFOpenError(local, key.refusal);
    Memo1->setPlainText(key.lines.join(QLatin1Char('\n')));
}

namespace {
const char* const UnsavedText = "Оценка не сохранена: нет связи с базой курса. Закройте окно теста, когда связь "
                                "восстановится. Не закрывайте учебник.";
} // namespace

void Ttes::saveGrade()
{
    // The row is sent again exactly as it was built at hand-in (same grade, date and
    // lesson); the data layer writes it at most once.
    unsaved_ = true;
    GradeUnsaved = unsaved_ || handInPending_;
    try {
        QSqlDatabase db = db::Connection(QStringLiteral("ZUR_MELA"));
        // The answers of the slots go with the grade row, in its transaction; a store made
        // before there was a place for them gets the grade row alone.
        if (db::EngineOf(db) == db::Engine::Server || !schema::HasAnswersTable(db)) {
            Query1->ExecSQL();
        } else {
            if (!db.transaction())
                throw EDatabaseError(db::EngineText(db.lastError()));
            try {
                Query1->ExecSQL();
                QSqlQuery row(db);
                if (!row.exec(QStringLiteral("SELECT last_insert_rowid()")) || !row.next())
                    throw EDatabaseError(db::EngineText(row.lastError()));
                QSqlQuery answer(db);
                if (!answer.prepare(QStringLiteral("INSERT INTO \"%1\" (kod_zapisi, nomer, wopros, wybor, werno) "
                                                   "VALUES (?, ?, ?, ?, ?)")
                                        .arg(QLatin1String(schema::AnswersTable))))
                    throw EDatabaseError(db::EngineText(answer.lastError()));
                for (int i = 1; i <= SlotCount; ++i) {
                    answer.addBindValue(row.value(0));
                    answer.addBindValue(i);
                    answer.addBindValue(Answers[i].Question);
                    answer.addBindValue(Answers[i].Choice >= 1 && Answers[i].Choice <= 5 ? Answers[i].Choice : 0);
                    answer.addBindValue(right_[i] ? 1 : 0);
                    if (!answer.exec())
                        throw EDatabaseError(db::EngineText(answer.lastError()));
                }
                if (!db.commit())
                    throw EDatabaseError(db::EngineText(db.lastError()));
            } catch (...) {
                db.rollback();
                throw;
            }
        }
    } catch (const EDatabaseError& e) {
        const QString readOnly = readonlystore::Explained(Query1->DatabaseName, e.Message());
        throw EDatabaseError(readOnly.isEmpty() ? QString::fromUtf8(UnsavedText) : QStringLiteral("Оценка не сохранена: ") + readOnly);
    }
    unsaved_ = false;
    GradeUnsaved = unsaved_ || handInPending_;
}

namespace {
const char* const NotGradedText = "Оценка не получена: нет связи с базой курса. Нажмите «Сдать анкету» ещё раз, когда "
                                  "связь восстановится. Не закрывайте окно теста.";
} // namespace

bool Ttes::onServer() const
{
    return db::EngineOf(db::Connection(QStringLiteral("ZUR_MELA"))) == db::Engine::Server;
}

void Ttes::startServerAttempt(int lesson)
{
    attempt_->Close();
    attempt_->SQL->Clear();
    attempt_->SQL->Add(QStringLiteral("select attempt, array_to_string(questions, ',') as questions from %1(%2)")
                           .arg(QLatin1String(schema::AttemptFunction))
                           .arg(lesson));
    attempt_->Open();
    const QVariant key = attempt_->FieldValues(QStringLiteral("attempt"));
    const QStringList drawn = attempt_->FieldValues(QStringLiteral("questions")).toString().split(QLatin1Char(','));
    attempt_->Close();
    if (VarIsNull(key) || drawn.size() != SlotCount)
        throw EDatabaseError(QStringLiteral("Ключ теста не загружен на сервер: ") + TestFolder);
    attemptKey_ = key.toString();
    for (int i = 1; i <= SlotCount; ++i)
        Answers[i].Question = drawn[i - 1].toInt();
}

void Ttes::handInOnServer()
{
    QStringList choices;
    for (int i = 1; i <= SlotCount; ++i)
        choices << QString::number(Answers[i].Choice);
    handInPending_ = true;
    GradeUnsaved = unsaved_ || handInPending_;
    int right = 0;
    try {
        attempt_->Close();
        attempt_->SQL->Clear();
        attempt_->SQL->Add(QStringLiteral("select %1(:attempt, cast(:choices as integer[])) as werno")
                               .arg(QLatin1String(schema::HandInFunction)));
        attempt_->SetParam(QStringLiteral("attempt"), attemptKey_);
        attempt_->SetParam(QStringLiteral("choices"), QStringLiteral("{%1}").arg(choices.join(QLatin1Char(','))));
        attempt_->Open();
        right = VarToInt(attempt_->FieldValues(QStringLiteral("werno")));
        attempt_->Close();
    } catch (const EDatabaseError& e) {
        // The server's own refusal (an attempt of another student) is said as it is.
        if (e.Message().contains(QStringLiteral("не принадлежит")))
            throw;
        throw EDatabaseError(QString::fromUtf8(NotGradedText));
    }
    handInPending_ = false;
    GradeUnsaved = unsaved_ || handInPending_;
    attemptKey_.clear();
    Answers[0].Question = right;
    Answers[0].Choice = SlotCount - right;
    showGrade();
}

void Ttes::showGrade()
{
    const long double grade = static_cast<long double>(Answers[0].Question) * 5 / (Answers[0].Question + Answers[0].Choice);
    // The first letter is the Latin capital O, the rest Cyrillic.
    Label5->setText(QLatin1Char('O') + QStringLiteral("ценка ") + GradeText(grade));
    SetAlign(WebBrowser1, TAlign::alNone);
    WebBrowser1->resize(WebBrowser1->width(), 0);
    Panel1->hide();
    Panel2->hide();
}

void Ttes::FormActivate(QObject*)
{
    // A grade not yet written keeps the window as it is: no new test until it is saved.
    if (unsaved_) {
        saveGrade();
        return;
    }
    if (handInPending_) {
        handInOnServer();
        return;
    }
    // 1-2: the current lesson's folder and pool.
    TestFolder = Unit2::ContentRoot + QLatin1Char('\\') + VarToText(Form1->Query2->FieldValues(QStringLiteral("path_f")));
    PoolSize = VarToInt(Form1->Query2->FieldValues(QStringLiteral("kol_wo")));

    // 3
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    Random().seed(static_cast<quint32>(now ^ (now >> 32)));

    // 4: a new number strip; the labels of an earlier test go.
    QFont bold = font();
    bold.setBold(true);
    for (int i = 1; i <= SlotCount; ++i) {
        if (QLabel* old = NumberLabels[i]) {
            old->hide();
            old->deleteLater();
        }
        auto* l = new QLabel(Panel1);
        NumberLabels[i] = l;
        l->setText(QString::number(i));
        SetFontColor(l, Qt::black);
        l->setFont(bold);
        l->adjustSize();
        l->move(20 * i - 20, 5);
        l->installEventFilter(this);
        l->show();
    }

    // 5: 25 independent draws; an empty pool gives question 1. On a classroom server the
    // server draws them, and keeps the key: the workstation never reads it.
    const bool server = onServer();
    attemptKey_.clear();
    if (server)
        startServerAttempt(VarToInt(Form1->Query2->FieldValues(QStringLiteral("nn"))));
    else
        for (int i = 1; i <= SlotCount; ++i)
            Answers[i].Question = (PoolSize > 0 ? static_cast<qint32>(Random().bounded(PoolSize)) : 0) + 1;

    // 6-7
    WebBrowser1->Navigate(QuestionPage(Answers[1].Question));
    if (!server)
        loadKey(TestFolder + QStringLiteral("\\otwet.txt"));

    // 8-11
    CurrentQuestion = 1;
    SetAlign(WebBrowser1, TAlign::alClient);
    for (int i = 1; i <= SlotCount; ++i) {
        Answers[i].Choice = 0;
        SetFontColor(NumberLabels[i], Qt::black);
    }
    Panel1->show();
    Panel2->show();
}

void Ttes::Label1Click(QObject* Sender)
{
    auto* label = qobject_cast<QLabel*>(Sender);
    // Handed in: the choices wait for the server's grade as they are.
    if (!label || handInPending_)
        return;
    const int leaving = CheckedSlot(CurrentQuestion);

    // 1-2: record the letter of the slot being left and colour its label.
    bool anyChecked = false;
    for (int k = 1; k <= 5; ++k)
        if (radio(k)->isChecked()) {
            Answers[leaving].Choice = k;
            anyChecked = true;
        }
    if (QLabel* l = NumberLabels[leaving])
        SetFontColor(l, anyChecked ? QColor(0, 0, 255) : QColor(255, 0, 0));

    // 3
    bool ok = false;
    const int slot = label->text().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(label->text()));
    CurrentQuestion = CheckedSlot(slot);

    // 4-6
    for (int k = 1; k <= 5; ++k)
        SetChecked(radio(k), Answers[CurrentQuestion].Choice == k);
    WebBrowser1->Navigate(QuestionPage(Answers[CurrentQuestion].Question));
    if (QLabel* l = NumberLabels[CurrentQuestion])
        SetFontColor(l, QColor(255, 255, 0));
}

void Ttes::Button2Click(QObject*)
{
    // Handed in before, the server's grade not yet back: sent again, not asked again.
    if (handInPending_) {
        handInOnServer();
        return;
    }
    Answers[0].Question = 0;
    Answers[0].Choice = 0;
    if (!Application->Confirm(QStringLiteral("Вы ответили на все вопросы?")))
        return;
    if (!attemptKey_.isEmpty()) {
        handInOnServer();
        return;
    }

    static const QChar letters[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D'),
                                    QLatin1Char('E')};
    for (int i = 1; i <= SlotCount; ++i) {
        const int k = Answers[i].Choice;
        const int q = Answers[i].Question;
        right_[i] = k >= 1 && k <= 5 && KeyLine(q - 1).contains(letters[k - 1], Qt::CaseSensitive);
        if (right_[i])
            ++Answers[0].Question;
        else
            ++Answers[0].Choice;
    }
    const auto grade = [] {
        return static_cast<long double>(Answers[0].Question) * 5 / (Answers[0].Question + Answers[0].Choice);
    };
    showGrade();

    Query1->SQL->Clear();
    Query1->SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "));
    Query1->SQL->Add(QStringLiteral(" values (")
                     + QString::number(VarToInt(Form2->Query1->FieldValues(QStringLiteral("kod_student"))))
                     + QStringLiteral(",") + QStringLiteral("'") + DateText(QDate::currentDate())
                     + QStringLiteral("'"));
    // Rounded to the nearest integer, halves to even (the default rounding mode).
    const auto rounded = static_cast<qint64>(std::nearbyint(grade()));
    Query1->SQL->Add(QStringLiteral(",") + QString::number(rounded) + QStringLiteral(",")
                     + QString::number(VarToInt(Form1->Query2->FieldValues(QStringLiteral("nn"))))
                     + QStringLiteral(")"));
    saveGrade();
}

void Ttes::FormClose(QObject*, TCloseAction& Action)
{
    if (unsaved_) {
        // The window stays open until the grade is written.
        Action = TCloseAction::caNone;
        saveGrade();
        Action = TCloseAction::caHide;
        return;
    }
    if (handInPending_) {
        // The window stays open until the server has graded the choices.
        Action = TCloseAction::caNone;
        handInOnServer();
        Action = TCloseAction::caHide;
        return;
    }
    if (!Panel2->isHidden()) {
        // During a test the window stays open whatever the answer, and also when the
        // submission fails part-way.
        Action = TCloseAction::caNone;
        Button2Click(this);
    }
}
