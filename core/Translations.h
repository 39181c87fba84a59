#pragma once

#include <QString>

// Loads the program's own translation into the running application: Russian for the
// textbook always, the locale's language for the administration tool (English source
// texts stay when no translation fits). The catalogue is looked up beside the program
// (build tree) and in the installed share folder.
enum class TranslationChoice { Russian, Locale };
bool LoadTranslations(TranslationChoice choice);

// Folders searched for uchebnik_<lang>.qm, first match wins.
QStringList TranslationFolders();
