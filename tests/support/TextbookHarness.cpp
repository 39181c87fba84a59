/*
 * Builds the application and its windows inside a test and drives them with simulated keys and
 * clicks. The constructor sets up the recorders before it creates the windows, so anything
 * reported during creation is caught too. The other functions act on the global forms, so they
 * need a harness whose created() is true.
 */
#include "tests/support/TextbookHarness.h"

#include "frame/Controls.h"
#include "frame/MaskEdit.h"
#include "data/Session.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "app/WindowSet.h"
#include "widgets/DBLookupComboBox.h"

#include <QAbstractItemView>

#include <QPushButton>

TextbookHarness::TextbookHarness() : app_(std::make_unique<TApplication>())
{
    app_->Title = QStringLiteral("Электронный учебник");
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    // The pointer is taken before ownership moves to the application; it is valid only as long as
    // app_ keeps the boxes.
    boxes_ = boxes.get();
    app_->SetMessageBoxes(std::move(boxes));
    app_->SetEndHandler([this](int code) { endCodes << code; });
    app_->AddShutdownHook([] { db::CloseAll(); });
    // These globals outlive a harness, so each new one resets them.
    Unit2::ContentRoot.clear();
    Unit2::FailedSignIns = 0;
    created_ = CreateWindowSet();
    if (created_ && Application->MainForm()) {
        Application->MainForm()->Show();
        if (!QTest::qWaitForWindowActive(Application->MainForm()))
            qWarning("the sign-in window did not become active");
    }
}

TextbookHarness::~TextbookHarness()
{
    // The forms go while the application object still exists, and the connections are closed last.
    app_->DestroyForms();
    app_.reset();
    db::CloseAll();
}

void TextbookHarness::signIn(const QString& password)
{
    Form2->MaskEdit1->clear();
    TypeText(Form2->MaskEdit1, password);
    QTest::keyClick(Form2->MaskEdit1, Qt::Key_Return);
}

void TextbookHarness::openTextbook()
{
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
}

bool TextbookHarness::signInAndOpen(const QString& password)
{
    signIn(password);
    // The visible panel is the sign that the password was accepted.
    if (!Form2 || !Form2->Panel2->isVisible())
        return false;
    openTextbook();
    return Form1 && Form1->isVisible();
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        // Printable ASCII goes as real key clicks; other characters are sent as the text of an
        // unknown key.
        if (ch.unicode() < 128 && ch.isPrint())
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

bool PickEntry(TDBLookupComboBox* list, int index)
{
    if (index < 0 || index >= list->count())
        return false;
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        return false;
    const QModelIndex at = view->model()->index(index, 0);
    // Scrolling comes first, since an entry out of view has no clickable place in the viewport.
    view->scrollTo(at);
    QTest::mouseMove(view->viewport(), view->visualRect(at).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(at).center());
    return QTest::qWaitFor([&] { return !view->isVisible(); });
}

int EntryIndex(TDBLookupComboBox* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == text)
            return i;
    return -1;
}
