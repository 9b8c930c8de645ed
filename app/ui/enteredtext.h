// The text a line box held when the user last went into it: a box whose
// typing is stored as it goes can give back the value it had before, when
// leaving it with a text that is refused.
#pragma once

#include <QString>

class QLineEdit;

// Makes box remember its text each time it takes the focus.
void uiRememberEnteredText(QLineEdit& box);
// The text box held when it last took the focus; its text now when it has
// not taken the focus since uiRememberEnteredText.
QString uiEnteredText(const QLineEdit& box);
