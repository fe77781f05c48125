// Member kinds are numbered twice: the dispatcher's selection modes and the
// selection dialogs count machines, client users, operators (0, 1, 2); the
// group management dialog counts by its tabs: users, machines, operators.
#ifndef GROUPMEMBERKIND_H
#define GROUPMEMBERKIND_H

namespace groupkind {

enum Tab { UsersTab = 0, MachinesTab = 1, OperatorsTab = 2 };
enum Selection { MachineSelection = 0, UserSelection = 1, OperatorSelection = 2 };

// The selection mode of a tab's kind, and back; -1 for anything else.
constexpr int selectionOfTab(int tab)
{
    return tab == UsersTab ? UserSelection : tab == MachinesTab ? MachineSelection
                                         : tab == OperatorsTab  ? OperatorSelection
                                                                : -1;
}

constexpr int tabOfSelection(int selection)
{
    return selection == UserSelection ? UsersTab : selection == MachineSelection ? MachinesTab
                                               : selection == OperatorSelection  ? OperatorsTab
                                                                                 : -1;
}

} // namespace groupkind

#endif
