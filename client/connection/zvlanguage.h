// The client's language numbers, shared by DKManager and the tools that
// show its pages (the plan demo): the one rule that picks a language from
// the user's locale, so that every window of a start speaks the same one.
#ifndef ZVLANGUAGE_H
#define ZVLANGUAGE_H

class QLocale;

// The language index for a locale: 1 Chinese (Taiwan), 2 English,
// 3 Japanese, 4 Korean, 5 Vietnamese, otherwise 0 (simplified Chinese).
int zvLanguageForLocale(const QLocale& locale);

#endif
