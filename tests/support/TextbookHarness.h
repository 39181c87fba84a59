#pragma once

#include "frame/Application.h"
#include "frame/MessageBoxes.h"
#include "frame/Startup.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QtTest>
#include <memory>

// The whole textbook in the test process: the application object with recording boxes
// and an end handler that records instead of ending the process, and the seven windows
// made by the program's own CreateWindowSet(). Make a CourseFixture first: the windows
// open the store through the alias file the fixture names.
class TextbookHarness {
public:
    TextbookHarness();
    ~TextbookHarness();
    TextbookHarness(const TextbookHarness&) = delete;
    TextbookHarness& operator=(const TextbookHarness&) = delete;

    bool created() const { return created_; }
    RecordingMessageBoxes& boxes() { return *boxes_; }
    TApplication& app() { return *app_; }
    // Exit codes the program asked for (immediate or normal end).
    QList<int> endCodes;

    // Types the password into the sign-in window's field and presses Enter.
    void signIn(const QString& password);
    // Presses "Учебник".
    void openTextbook();
    // Both; true when the course window is visible afterwards.
    bool signInAndOpen(const QString& password);
    // Every box text of one kind so far.
    QStringList errors() const { return boxes_->texts(RecordingMessageBoxes::Kind::Error); }
    QStringList messages() const { return boxes_->texts(RecordingMessageBoxes::Kind::Message); }

private:
    std::unique_ptr<TApplication> app_;
    RecordingMessageBoxes* boxes_ = nullptr;
    bool created_ = false;
};

class TDBLookupComboBox;
// Picks entry `index` of a lookup list as a person does: opens the list and clicks the
// entry. False when there is no such entry or the list does not open and close.
bool PickEntry(TDBLookupComboBox* list, int index);
// The index of the first entry that shows `text`, or -1.
int EntryIndex(TDBLookupComboBox* list, const QString& text);

// Types any text (Cyrillic included) into a widget as key presses; QTest::keyClicks
// handles ASCII only.
void TypeText(QWidget* widget, const QString& text);

// main() for GUI suites: the program's process settings, then QApplication and the tests.
#define UC_GUI_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv)                                                      \
    {                                                                                    \
        PrepareProcess();                                                                \
        QApplication app(argc, argv);                                                    \
        QApplication::setQuitOnLastWindowClosed(false);                                  \
        TestClass tc;                                                                    \
        return QTest::qExec(&tc, argc, argv);                                            \
    }
