#include "frame/Application.h"
#include "frame/Startup.h"
#include "app/WindowSet.h"
#include "core/Translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PrepareProcess();
    // The program takes no arguments: Qt sees the program name only.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qapp(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every text of the textbook is Russian, whatever the locale.
    LoadTranslations(TranslationChoice::Russian);
    TApplication app;
    app.Title = QStringLiteral("Электронный учебник");
    return RunTextbook();
}
