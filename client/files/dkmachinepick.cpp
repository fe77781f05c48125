/*
 * Runs the shared selection dialog modally and hands its selection out only on acceptance; a
 * cancel leaves *uuids untouched.
 */
#include "dkmachinepick.h"

#include "zvitemselectdlg.h"

namespace dkfiles {

bool pickOnlineMachines(QStringList* uuids)
{
    ZVItemSelectDlg* dialog = ZVItemSelectDlg::instance(0);
    dialog->setOnlineOnlyMode();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    *uuids = dialog->selectedItems();
    return true;
}

} // namespace dkfiles
