// The module's modal steps, each through one seam so a test can answer
// it: the question or notice box of the plan-order dialog and page, and
// the run of a dialog. Unset, they run the real modal box and exec().
#pragma once

#include <QString>

#include <functional>

class QDialog;

namespace zvworkshop {

using MessageBoxRunner = std::function<bool(const QString& title, const QString& content, const QString& btn1,
                                            const QString& btn2)>;
using DialogRunner = std::function<int(QDialog* dialog)>;

void setMessageBoxRunner(MessageBoxRunner runner);
void setDialogRunner(DialogRunner runner);

// A modal box without parent with btn1 and (when not empty) btn2, both in
// the action role; true only when btn1 was clicked.
bool runMessageBox(const QString& title, const QString& content, const QString& btn1, const QString& btn2);
// exec() of the dialog, or the test's answer.
int runDialog(QDialog* dialog);

} // namespace zvworkshop
