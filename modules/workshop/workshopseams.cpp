/*
 * Keeps one replaceable runner for message boxes and one for dialogs. Each run function asks its
 * runner first and falls back to the real modal Qt call when none is set.
 */
#include "workshopseams.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zvworkshop {

namespace {
MessageBoxRunner& messageBoxRunner()
{
    static MessageBoxRunner runner;
    return runner;
}
DialogRunner& dialogRunner()
{
    static DialogRunner runner;
    return runner;
}
} // namespace

// Passing an empty function brings the real box back, since runMessageBox() tests the runner
// before calling it.
void setMessageBoxRunner(MessageBoxRunner runner)
{
    messageBoxRunner() = std::move(runner);
}

void setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

bool runMessageBox(const QString& title, const QString& content, const QString& btn1, const QString& btn2)
{
    if (const auto& runner = messageBoxRunner())
        return runner(title, content, btn1, btn2);
    QMessageBox box;
    box.setWindowTitle(title);
    // Names from the server appear in the text: never as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(content);
    QPushButton* first = box.addButton(btn1, QMessageBox::ActionRole);
    if (!btn2.isEmpty())
        box.addButton(btn2, QMessageBox::ActionRole);
    box.exec();
    // For custom buttons exec() returns an opaque value, so the clicked button's pointer decides.
    return box.clickedButton() == first;
}

int runDialog(QDialog* dialog)
{
    if (const auto& runner = dialogRunner())
        return runner(dialog);
    return dialog->exec();
}

} // namespace zvworkshop
