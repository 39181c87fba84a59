/*
 * Maps the numbers 1 to 5 to the radio buttons of the window `tes` and finds the checked one.
 */
#include "tests/support/TestLetters.h"

#include "forms/tes1.h"

#include <QRadioButton>

QRadioButton* LetterButton(int k)
{
    QRadioButton* const all[] = {tes->RadioButton1, tes->RadioButton2, tes->RadioButton3, tes->RadioButton4,
                                 tes->RadioButton5};
    // `k` must be 1 to 5, as it is not checked.
    return all[k - 1];
}

int CheckedLetter()
{
    for (int k = 1; k <= 5; ++k)
        if (LetterButton(k)->isChecked())
            return k;
    return 0;
}
