/* The States alive in this process, so that a wrapper address recorded on
 * an object or gadget is used only after the owning State's wrapper hash
 * confirms it. Scripts' thread only. */
#ifndef ZVS_WRAPPER_P_H
#define ZVS_WRAPPER_P_H

#include <QList>

namespace zvs {

class State;

void live_state_add(State* st);
void live_state_remove(State* st);
const QList<State*>& live_states();

} // namespace zvs

#endif
