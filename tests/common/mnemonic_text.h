// What a button, check box, group box or menu entry shows of the text it is
// given: "&" marks the next character as the shortcut letter and is not
// shown, "&&" shows one "&".
#pragma once

#include <QString>

inline QString shownMnemonicText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}
