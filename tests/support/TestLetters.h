#pragma once

class QRadioButton;

// The test window's letters A to E (1 to 5), as the suites that take a test read them.
QRadioButton* LetterButton(int k);
// The letter checked now, 1 to 5; 0 when none is.
int CheckedLetter();
