/*
 * Converts the rights record between its bit-fields and the 32-bit integer that travels. fromUInt
 * and toUInt mirror each other shift for shift, so a value that passes through both comes back
 * unchanged; a field moved in one must move in the other.
 */
#include "zvresolvertypes.h"

#include <cstring>

static_assert(sizeof(gntp_user2_power) == sizeof(quint32), "the rights must pack into one 32-bit word");

gntp_user2_power::gntp_user2_power()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// Bit n of the integer is bit n of the structure; the bit-field layout of the
// compiler is not relied upon, every field is placed by hand.
gntp_user2_power gntp_user2_power::fromUInt(quint32 v)
{
    gntp_user2_power p;
    // A one-bit field keeps only the lowest bit of what it is assigned, so no masks are needed: v
    // = 5 sets query_status and file_write and leaves file_read 0.
    p.query_status = v >> 0;
    p.file_read = v >> 1;
    p.file_write = v >> 2;
    p.file_query = v >> 3;
    p.file_modify = v >> 4;
    p.file_delete = v >> 5;
    p.file_execution = v >> 6;
    p.synchronous_resources = v >> 7;
    p.log_query = v >> 8;
    p.log_management = v >> 9;
    p.remote_monitor = v >> 10;
    p.remote_control = v >> 11;
    p.system_upgrade = v >> 12;
    p.param_write = v >> 13;
    p.normal_msg = v >> 14;
    p.state_msg = v >> 15;
    p.alarm_msg = v >> 16;
    p.debug_msg = v >> 17;
    p.command_msg = v >> 18;
    p.reserved = v >> 19;
    return p;
}

quint32 gntp_user2_power::toUInt() const
{
    // Each field is widened before its shift: a narrow bit-field would promote to int, where
    // reserved << 19 can reach the sign bit.
    return quint32(query_status) << 0 | quint32(file_read) << 1 | quint32(file_write) << 2 | quint32(file_query) << 3
        | quint32(file_modify) << 4 | quint32(file_delete) << 5 | quint32(file_execution) << 6
        | quint32(synchronous_resources) << 7 | quint32(log_query) << 8 | quint32(log_management) << 9
        | quint32(remote_monitor) << 10 | quint32(remote_control) << 11 | quint32(system_upgrade) << 12
        | quint32(param_write) << 13 | quint32(normal_msg) << 14 | quint32(state_msg) << 15
        | quint32(alarm_msg) << 16 | quint32(debug_msg) << 17 | quint32(command_msg) << 18
        | quint32(reserved) << 19;
}
