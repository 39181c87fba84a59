#pragma once

// Creates the seven windows once, in their fixed order, owned by the application; the
// sign-in window, created first, is the main window. On an error while a window is
// being created the fatal box is shown, the windows made so far are destroyed and false
// is returned (the program then ends with exit code 1). No window is shown.
bool CreateWindowSet();

// The whole program: window set, then the message loop. Returns the exit code.
int RunTextbook();
