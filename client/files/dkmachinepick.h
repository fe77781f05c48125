// The file page's one way to let the user choose machines: the shared
// machine selection dialog in online-only mode.
#ifndef DKMACHINEPICK_H
#define DKMACHINEPICK_H

#include <QStringList>

namespace dkfiles {

// True when the user confirmed a choice; the machines' uuids in *uuids.
bool pickOnlineMachines(QStringList* uuids);

} // namespace dkfiles

#endif
