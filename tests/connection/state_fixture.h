// A small workshop for the dispatcher's state tests: two level-1 groups,
// three level-2 groups, six machines, three client users and two operators,
// as the server's lists deliver them after login.
//
//   WS-A / A1 : mac-1 (online 1), mac-2 (offline 0), mac-3 (working 2)
//               user-1 (administrator), op-1
//   WS-A / A2 : mac-4 (abnormal 3), mac-5 (offline 0)
//               user-2
//   WS-B / B1 : mac-6 (online 1)
//               user-3, op-2
//
// Online machines (state != 0): A1 2 of 3, A2 1 of 2, B1 1 of 1.
#ifndef STATE_FIXTURE_H
#define STATE_FIXTURE_H

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include "dealtypes.h"
#include "qdealcenter.h"

namespace statetest {

// The server's group list: level-1 names in order, and each one's level-2
// names in order.
QStringList groupOrder();
QMap<QString, QStringList> groupLists();

// The server's machine, user and operator lists.
MacInfoList machineList();
UserInfoList userList();
QStringList operatorOrder();
QMap<QString, operator_user> operatorList();

// Empties the dispatcher and loads the workshop above into it, on the
// calling (GUI) thread, the way the lists arrive after login: groups,
// machines, users, operators. The user list needs a network client; this
// waits for the dispatcher to have one.
void load(QDealCenter& center);

// Runs every test on a freshly loaded dispatcher and empties it afterwards,
// so that no test sees another's records.
class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QDealCenter& center() { return *m_center; }

private:
    QDealCenter* m_center = nullptr;
};

} // namespace statetest

#endif
