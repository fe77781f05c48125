/*
 * Runs modal dialogs through a replaceable function kept in a function-local static, which exists
 * from its first use.
 */
#include "oeedialogs.h"

#include <QDialog>

namespace zvoee {

namespace {
OeeDialogRunner& runner()
{
    static OeeDialogRunner r;
    return r;
}
} // namespace

int runOeeDialog(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

void setOeeDialogRunner(OeeDialogRunner r)
{
    runner() = std::move(r);
}

} // namespace zvoee
