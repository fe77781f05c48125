// Response matching of the AT device under arbitrary modem output.
//
// Input: byte 0 is the length of the expected-text list, byte 1 the room of
// the copy buffer (0: no copy), then the list (";" separates alternatives;
// a NUL byte becomes ";"), then what the modem says. The inner device is a
// memory buffer read one byte per call. The result must name an alternative
// or be -1, the copy must stay within its room, and the sanitizer sees any
// read past the line, the pattern or the input.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "zv_atdevice.h"
#include "zv_crc.h"
#include "zv_trace.h"

namespace {

struct Memory {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};
Memory g_mem;

zv_bool_t mem_control(zv_device*, zv_s32_t, zv_ptr_t) { return ZV_FALSE; }
zv_bool_t mem_open(zv_device*, zv_s32_t) { return ZV_TRUE; }
void mem_close(zv_device*) {}
zv_s32_t mem_write(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t len) { return len; }
zv_s32_t mem_read(zv_device*, zv_ptr_t, zv_ptr_t buf, zv_s32_t len)
{
    if (g_mem.pos >= g_mem.size || len <= 0)
        return 0;
    // Exactly the bytes asked for, copied from a heap block of the input's
    // size, so an over-read shows.
    size_t n = (size_t)len < g_mem.size - g_mem.pos ? (size_t)len : g_mem.size - g_mem.pos;
    memcpy(buf, g_mem.data + g_mem.pos, n);
    g_mem.pos += n;
    return (zv_s32_t)n;
}
const zv_device_engine kMemory = {mem_control, mem_open, mem_close, mem_write, mem_read};

zv_atdevice* g_at = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZV_TRACE_SINK", "off", 1);
    zvapi_init(0, nullptr);
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_CRIT);
    g_at = static_cast<zv_atdevice*>(zv_type_new(&zv__atdevice, 0));
    g_at->dev = static_cast<zv_device*>(zv_type_new(&zv__device, zv__device_param_engine, ZV_P(&kMemory), 0));
    zv_device_open(g_at->dev, -1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t elen = data[0];
    const zv_s32_t room = data[1];
    if (elen > size - 2)
        elen = size - 2;
    // The expected list in a block of exactly its size plus the terminator.
    std::vector<char> expected(data + 2, data + 2 + elen);
    for (char& c : expected) {
        if (c == 0)
            c = ';';
    }
    expected.push_back(0);
    std::vector<uint8_t> modem(data + 2 + elen, data + size);
    g_mem.data = modem.data();
    g_mem.size = modem.size();
    g_mem.pos = 0;

    int alternatives = 1;
    for (size_t i = 0; i < elen; i++)
        alternatives += expected[i] == ';';

    std::vector<zv_u8_t> ret(room > 0 ? (size_t)room : 0);
    zv_s32_t ret_max = room;
    zv_s32_t r = zv_atdevice_read_cmd2(g_at, room > 0 ? ret.data() : nullptr, room > 0 ? &ret_max : nullptr,
                                       expected.data(), 1);
    if (r < -1 || r >= alternatives)
        __builtin_trap();
    if (room > 0 && (ret_max < 0 || ret_max > room))
        __builtin_trap();
    if (g_mem.pos > g_mem.size)
        __builtin_trap();
    return 0;
}
