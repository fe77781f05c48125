// Text that reaches a one-line field other than by the keyboard: a paste
// (Ctrl+V, Shift+Insert, the context menu), the X selection's middle
// button, a drop or an input method's commit. Those can carry line breaks,
// tabs and other control characters that no key types into the field.
// QLineEdit draws them as spaces but keeps them in text(), so the name that
// is saved differs from the one on screen: a spreadsheet cell copied with
// its line break names a style that no machine file has, and a password set
// with one can never be typed at the login, where Enter logs in.
#ifndef ZVTEXTENTRY_H
#define ZVTEXTENTRY_H

#include <QRegExpValidator>
#include <QValidator>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

// Keeps a field's text on one line: line breaks at either end go, every
// other control character, tab or line separator becomes the space the
// field showed in its place. Always Acceptable: it mends, it never refuses.
class ZVSingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    explicit ZVSingleLineValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // Gives `edit` a validator of this kind, owned by the edit.
    static void install(QLineEdit* edit);
};

// A pattern validator that reads full-width forms as their ASCII twins
// first. A Chinese input method commits a full-width colon for a colon
// typed after a digit; a time pattern refused it, and a time could not be
// typed without switching the input method off.
class ZVHalfWidthRegExpValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZVHalfWidthRegExpValidator(const QRegExp& rx, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
};

// Shows a value the program holds (a stored name or password) as it is.
// The validator mends text as it is put in, setText's too: a stored value
// mended on show would go back changed from a dialog whose OK changed
// nothing, or no longer match the record it names. What the user then
// edits is mended as ever.
void zvShowStoredText(QLineEdit* edit, const QString& text);

// A name the program holds, made fit for a check box, a group box title or
// a menu entry, where "&" marks the next letter as a shortcut: "R&D" would
// show as "RD" and bind Alt+D. Read the name back from where it is kept,
// not from the widget's text.
QString zvLiteralMnemonicText(const QString& name);

// A check box showing a name as sent, with its "&" made literal; the name
// itself is kept beside it, where zvCheckBoxName reads it back.
QCheckBox* zvNameCheckBox(const QString& name, QWidget* parent);
QString zvCheckBoxName(const QAbstractButton* box);

// Hides or shows a field's text as a password. A hidden field takes no
// input method: a composition shows its letters in the clear under the
// cursor, and its commit puts characters the dots do not let the user
// check into a password that has to be typed again at every login.
void zvSetPasswordEcho(QLineEdit* edit, bool hidden);

#endif // ZVTEXTENTRY_H
