/*
 * Decides by language alone except for Chinese, where the country matters too: zh_TW gives 1,
 * while zh_HK falls to 0.
 */
#include "zvlanguage.h"

#include <QLocale>

int zvLanguageForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        return locale.country() == QLocale::Taiwan ? 1 : 0;
    case QLocale::English:
        return 2;
    case QLocale::Japanese:
        return 3;
    case QLocale::Korean:
        return 4;
    case QLocale::Vietnamese:
        return 5;
    default:
        return 0;
    }
}
