// One-line fields fed by a paste, a drop or an input method, and password
// fields under an input method.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "input_method.h"
#include "zvtextentry.h"

namespace {

using inputmethod::acceptsInputMethod;
using inputmethod::commitText;

// A shown, focused field of the kind the name and password dialogs use.
struct Field {
    QLineEdit edit;

    explicit Field(const QString& start = QString(), int cursor = -1)
    {
        ZVSingleLineValidator::install(&edit);
        edit.setText(start);
        edit.setCursorPosition(cursor < 0 ? start.size() : cursor);
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus(Qt::OtherFocusReason);
    }
};

// Every way text that was not typed reaches a field.
const struct Way {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> insert;
} kWays[] = {
    {"Ctrl+V",
     [](QLineEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
     }},
    {"Shift+Insert",
     [](QLineEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
     }},
    {"context menu",
     [](QLineEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
         const QList<QAction*> actions = menu->actions();
         const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* a) {
             return a->text().startsWith(QLatin1String("&Paste"));
         });
         ASSERT_NE(paste, actions.cend());
         (*paste)->trigger();
     }},
    {"drop",
     [](QLineEdit* edit, const QString& text) {
         QMimeData mime;
         mime.setText(text);
         const QPoint at(edit->width() - 2, edit->height() / 2);
         QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(edit, &enter);
         QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(edit, &drop);
     }},
    {"input method commit", [](QLineEdit* edit, const QString& text) { commitText(edit, text); }},
};

} // namespace

TEST(TextEntry, TextThatWasNotTypedStaysOnOneLine)
{
    // A spreadsheet cell comes with its line end; two cells of a row with a
    // tab between them; text from a Windows file with CR LF.
    const struct {
        const char* inserted;
        const char* result;
    } cases[] = {
        {"款式A\n", "款式A"},
        {"款式A\r\n", "款式A"},
        {"\n\n款式A\n\n", "款式A"},
        {"A\tB", "A B"},
        {"A\nB", "A B"},
        {"A\r\nB", "A B"},
        {"A\u2028B\u2029", "A B"},
        {"A\x01\x1f\x7f" "B", "A   B"},
        {"  两边的空格  ", "  两边的空格  "},
        {"车间 A-01", "车间 A-01"},
    };
    for (const Way& way : kWays) {
        for (const auto& c : cases) {
            Field field;
            way.insert(&field.edit, QString::fromUtf8(c.inserted));
            EXPECT_EQ(field.edit.text(), QString::fromUtf8(c.result)) << way.name << ": " << c.inserted;
            // What is kept is what the field shows.
            EXPECT_EQ(field.edit.displayText(), field.edit.text()) << way.name << ": " << c.inserted;
        }
    }
}

TEST(TextEntry, APasteInsideTheTextLeavesTheCursorAfterIt)
{
    Field field(QStringLiteral("AB"), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\n"));
    QTest::keyClick(&field.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.edit.text(), QStringLiteral("Ax y B"));
    EXPECT_EQ(field.edit.cursorPosition(), 5);

    // A long paste is mended whole, not refused (90 KB of UTF-8, inside
    // the field's own limit of 32767 characters).
    const QString line = QStringLiteral("长").repeated(30000);
    Field big;
    QGuiApplication::clipboard()->setText(line + QLatin1Char('\n'));
    QTest::keyClick(&big.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(big.edit.text(), line);
}

TEST(TextEntry, ACompositionReachesTheFieldOnlyWhenCommitted)
{
    Field field(QStringLiteral("车间"));
    QInputMethodEvent preedit(QStringLiteral("yi"), {});
    QCoreApplication::sendEvent(&field.edit, &preedit);
    EXPECT_EQ(field.edit.text(), QStringLiteral("车间"));
    commitText(&field.edit, QStringLiteral("一"));
    EXPECT_EQ(field.edit.text(), QStringLiteral("车间一"));
}

TEST(TextEntry, AHiddenPasswordTakesNoInputMethod)
{
    QWidget window;
    auto* password = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    password->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(password->hasFocus());
    ASSERT_TRUE(acceptsInputMethod(password));

    zvSetPasswordEcho(password, true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(acceptsInputMethod(password));

    // Shown again (a machine's address in the same field), it takes one.
    zvSetPasswordEcho(password, false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(acceptsInputMethod(password));

    // A read-only field never takes one, shown or not.
    password->setReadOnly(true);
    zvSetPasswordEcho(password, false);
    EXPECT_FALSE(acceptsInputMethod(password));
}
