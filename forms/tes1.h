#pragma once

#include "frame/Form.h"

#include <QLocale>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPanel;
class TQuery;
class TWebBrowser;

namespace tes1 {
// The current test's folder: content root + "\" + the lesson's path_f.
extern QString TestFolder;
// The lesson's kol_wo as read at set-up: the number of question pages.
extern qint32 PoolSize;
// The slot on display, 1 to 25.
extern qint32 CurrentQuestion;

struct TAnswerRec {
    qint32 Question; // the question number drawn for the slot
    qint32 Choice;   // 0 none, 1..5 the letters A..E
};
// Entries 1..25 are the slots; grading keeps its counts in entry 0
// (right in Question, wrong in Choice).
extern TAnswerRec Answers[26];

// The locale whose decimal separator the grade is written with: SystemLocale() unless
// overridden (tests run both a decimal-comma and a decimal-point locale).
QLocale GradeLocale();
void SetGradeLocale(const QLocale& locale);
void ResetGradeLocale();
} // namespace tes1

// The test window: 25 questions drawn from a test folder, the number strip, the letters
// A to E, grading and the grade's journal row.
class Ttes : public TForm {
    Q_OBJECT
public:
    Ttes();
    ~Ttes() override;

    QLabel* Label5;
    TWebBrowser* WebBrowser1;
    TPanel* Panel1;
    TPanel* Panel2;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QPushButton* Button2;
    QPlainTextEdit* Memo1;
    TQuery* Query1;

    // The labels of the number strip, indexed 1 to 25 (entry 0 unused).
    QLabel* NumberLabels[26] = {};

    // True while a grade waits to be saved: the letter keys and the Ctrl moves of the
    // keyboard (TTestKeys) then do nothing.
    bool GradeUnsaved = false;

    void FormActivate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void Label1Click(QObject* Sender);
    void Button2Click(QObject* Sender);

    // Line `index` (from 0) of the answer key held in Memo1; empty when there is none.
    QString KeyLine(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void loadKey(const QString& coursePath);
    QRadioButton* radio(int k) const; // k = 1..5
    // Writes the grade row built at hand-in; while it fails the grade stays unsaved.
    void saveGrade();
    bool unsaved_ = false;
    // On a classroom server the server draws the questions and grades the hand-in.
    bool onServer() const;
    void startServerAttempt(int lesson);
    // Sends the attempt's choices; true once the server has graded them.
    void handInOnServer();
    void showGrade();
    TQuery* attempt_ = nullptr;
    QString attemptKey_;
    // The choices were handed in and the server's grade is not yet back: they are frozen.
    bool handInPending_ = false;
    // Per slot whether its choice was right, as graded here (workstation store).
    bool right_[26] = {};
};

extern Ttes* tes;
