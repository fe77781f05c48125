/*
 * Mends text at the point where QLineEdit asks its validator: validate gets the text and the
 * cursor by reference and can rewrite both. The two validators differ in what they mend, and
 * zvShowStoredText steps around either for text that must not change. The check box helpers keep a
 * name twice, as a label with doubled ampersands and, as sent, in a property of the box.
 */
#include "zvtextentry.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool showsAsSpace(QChar c)
{
    // The line and paragraph separators are not in Unicode's control category, so isLineBreak has
    // to add them.
    return c.category() == QChar::Other_Control || isLineBreak(c);
}

} // namespace

ZVSingleLineValidator::ZVSingleLineValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State ZVSingleLineValidator::validate(QString& input, int& pos) const
{
    int begin = 0;
    int end = input.size();
    while (begin < end && isLineBreak(input.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(input.at(end - 1)))
        --end;
    bool changed = begin > 0 || end < input.size();
    for (int i = begin; i < end && !changed; ++i)
        changed = showsAsSpace(input.at(i));
    if (!changed)
        return Acceptable;

    QString out;
    out.reserve(end - begin);
    // Each dropped character before the cursor moves it one to the left. "\nab\r\ncd" with the
    // cursor at 7 loses the first break and the \r, becomes "ab cd", and the cursor ends at 5.
    // Text made of breaks alone becomes empty, with the cursor at 0.
    int cursor = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // A Windows line end inside the text is one break, one space.
        const bool dropped = i < begin || i >= end
                             || (c == QLatin1Char('\r') && i + 1 < end && input.at(i + 1) == QLatin1Char('\n'));
        if (dropped) {
            if (i < pos)
                --cursor;
            continue;
        }
        out += showsAsSpace(c) ? QChar(QLatin1Char(' ')) : c;
    }
    input = out;
    pos = qBound(0, cursor, out.size());
    return Acceptable;
}

void ZVSingleLineValidator::install(QLineEdit* edit)
{
    edit->setValidator(new ZVSingleLineValidator(edit));
}

ZVHalfWidthRegExpValidator::ZVHalfWidthRegExpValidator(const QRegExp& rx, QObject* parent)
    : QRegExpValidator(rx, parent)
{
}

QValidator::State ZVHalfWidthRegExpValidator::validate(QString& input, int& pos) const
{
    // One character for one: the cursor stays where it was.
    for (QChar& c : input) {
        // The full-width colon 0xFF1A becomes 0xFF1A - 0xFF01 + 0x21 = 0x3A, the ASCII colon.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFF01 + 0x21);
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return QRegExpValidator::validate(input, pos);
}

void zvShowStoredText(QLineEdit* edit, const QString& text)
{
    // Taking the validator off does not validate, nor does putting it back.
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

QString zvLiteralMnemonicText(const QString& name)
{
    return QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

namespace {
const char kSentName[] = "zvSentName";
} // namespace

QCheckBox* zvNameCheckBox(const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(zvLiteralMnemonicText(name), parent);
    box->setProperty(kSentName, name);
    return box;
}

QString zvCheckBoxName(const QAbstractButton* box)
{
    // Gives an empty string for a box without the property.
    return box->property(kSentName).toString();
}

void zvSetPasswordEcho(QLineEdit* edit, bool hidden)
{
    edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // Set after the echo mode so that this value stands; a read-only field stays without an input
    // method even when its text is shown.
    edit->setAttribute(Qt::WA_InputMethodEnabled, !hidden && !edit->isReadOnly());
}
