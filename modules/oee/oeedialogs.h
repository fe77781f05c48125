// The one seam through which the dashboard runs its modal dialogs, so that
// a test can answer them without an event loop.
#pragma once

#include <functional>

class QDialog;

namespace zvoee {

using OeeDialogRunner = std::function<int(QDialog&)>;

// Runs dialog.exec(), or the runner a test installed.
int runOeeDialog(QDialog& dialog);
// An empty runner restores exec().
void setOeeDialogRunner(OeeDialogRunner runner);

} // namespace zvoee
