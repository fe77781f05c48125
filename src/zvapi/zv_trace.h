/* Process-wide trace: levelled lines, output ring, per-thread call stack,
 * marks, line filter, optional loopback sink, and fatal assertions. */
#ifndef ZV_TRACE_H
#define ZV_TRACE_H

#include "zv_type.h"

ZV_BEGIN_DECLS

typedef enum zv_trace_level {
    ZV_TRACE_LEVEL_EMERG = 0,
    ZV_TRACE_LEVEL_ALERT = 1,
    ZV_TRACE_LEVEL_CRIT = 2,
    ZV_TRACE_LEVEL_ERR = 3,
    ZV_TRACE_LEVEL_WARNING = 4,
    ZV_TRACE_LEVEL_NOTICE = 5,
    ZV_TRACE_LEVEL_INFO = 6,
    ZV_TRACE_LEVEL_DEBUG = 7,
    ZV_TRACE_LEVEL_MAX = 8
} zv_trace_level;

typedef enum zv_trace_errno {
    ZV_TRACE_EOK = 0,
    ZV_TRACE_ENOMEM,
    ZV_TRACE_EPARAM,
    ZV_TRACE_EUNSUP,
    ZV_TRACE_EIO,
    ZV_TRACE_ERANGE,
    ZV_TRACE_ETIME,
    ZV_TRACE_EOBJ,
    ZV_TRACE_EOPERATE
} zv_trace_errno;

ZVAPI_EXPORT extern const char* const zv_trace_err_tbl[];

#define ZV_TRACE_RECORD_SIZE 16384

/* One entry of the mark array. Only the struct tag names it: the plain name
 * belongs to the function zv_trace_mark. */
struct zv_trace_mark {
    zv_u8_t number;
    zv_u8_t thread_id[3];
    zv_ptr_t run_ptr;
};

struct zv_string;

typedef struct zv_trace {
    zv_gadget super;
    zv_u32_t print_length;
    zv_u32_t print_count;
    zv_u32_t trace_level : 3;
    zv_u32_t trace_level_default : 3;
    zv_u32_t trace_has_thread : 1;
    zv_u32_t trace_has_time : 1;
    zv_u32_t trace_has_symbol : 1;
    zv_u32_t trace_has_color : 1;
    zv_u32_t reserved : 22;
    zv_u16_t mark_index;
    zv_u16_t mark_array_max;
    struct zv_trace_mark* mark_array;
    zv_str_t filter;              /* owned copy, NULL when none */
    struct zv_string* filter_tmp; /* owned, the filter split into patterns */
    zv_ch_t record[ZV_TRACE_RECORD_SIZE];
    zv_s32_t record_pos;
    zv_const_str_t last_free_caller;
} zv_trace;

enum zv__trace_param {
    zv__trace_param__begin = 0,
    zv__trace_param_mark_array_max,
    zv__trace_param__end,
    zv__trace_param__count = zv__trace_param__end - zv__trace_param__begin - 1,
    zv__trace_param__total = zv__trace_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__trace;

ZVAPI_EXPORT zv_trace* zv_trace_default(void);
ZVAPI_EXPORT void zv_trace_module_init(void);
ZVAPI_EXPORT void zv_trace_set_level(zv_trace* tra, zv_trace_level level);
ZVAPI_EXPORT zv_s32_t zv_trace_print3(zv_trace* tra, zv_trace_level level, zv_const_str_t name, zv_const_str_t fmt, ...)
    __attribute__((format(printf, 4, 5)));
ZVAPI_EXPORT zv_s32_t zv_trace_print2(zv_trace* tra, zv_const_str_t name, zv_const_str_t fmt, ...)
    __attribute__((format(printf, 3, 4)));
ZVAPI_EXPORT zv_s32_t zv_trace_print(zv_trace* tra, zv_const_str_t fmt, ...) __attribute__((format(printf, 2, 3)));
ZVAPI_EXPORT zv_bool_t zv_trace_format(zv_trace* tra, zv_str_t buf, zv_u32_t max, zv_trace_level level, zv_const_str_t text);
ZVAPI_EXPORT zv_s32_t zv_trace_output(zv_trace* tra, zv_const_str_t text);
ZVAPI_EXPORT zv_s32_t zv_trace_output_hex(zv_trace* tra, zv_u8_t* buf, zv_s32_t len);
ZVAPI_EXPORT zv_s32_t zv_trace_output_hex4(zv_trace* tra, zv_u32_t* buf, zv_s32_t len);
ZVAPI_EXPORT zv_s32_t zv_trace_output_lhex(zv_trace* tra, zv_u8_t* data, zv_s32_t size, zv_s32_t line_max);
ZVAPI_EXPORT void zv_trace_enter(zv_trace* tra, zv_const_str_t func);
ZVAPI_EXPORT void zv_trace_leave(zv_trace* tra, zv_const_str_t func);
/* Fatal assertions: print, then never return. */
ZVAPI_EXPORT void zv_trace_assert_bomb(zv_trace* tra, zv_const_str_t ex, zv_const_str_t file, const zv_s32_t line)
    __attribute__((noreturn));
ZVAPI_EXPORT void zv_assert_bomb(zv_const_str_t ex, zv_const_str_t file, const zv_s32_t line) __attribute__((noreturn));
ZVAPI_EXPORT zv_ptr_t zv_enter_critical(void);
ZVAPI_EXPORT void zv_leave_critical(zv_ptr_t flags);
ZVAPI_EXPORT void zv_trace_set_mark_array(zv_trace* tra, struct zv_trace_mark* marks, zv_s32_t max);
ZVAPI_EXPORT void zv_trace_mark(zv_trace* tra, zv_ptr_t id, zv_ptr_t pc);
ZVAPI_EXPORT zv_s32_t zv_trace_output_mark_array(zv_trace* tra);
/* Keeps a copy of `filter` (borrowed); "|" separates wildcard patterns. */
ZVAPI_EXPORT void zv_trace_set_filter(zv_trace* tra, zv_str_t filter);

/* Loopback sink of enter/leave records. zv_trace_module_init opens it on
 * 127.0.0.1:18889 unless the environment has ZV_TRACE_SINK=off (or 0); these
 * two let a caller open it elsewhere or close it. Writes never block: records
 * that the peer does not take in time are dropped. */
ZVAPI_EXPORT zv_bool_t zv_trace_sink_open(zv_const_str_t host, zv_s32_t port);
ZVAPI_EXPORT void zv_trace_sink_close(void);

/* Test seam: when a hook is set, a failed assertion calls it after printing
 * instead of holding the thread forever (tests install one that aborts).
 * Production code never sets it. */
typedef void (*zv_assert_hook_t)(zv_const_str_t ex, zv_const_str_t file, zv_s32_t line);
ZVAPI_EXPORT void zv_assert_set_hook(zv_assert_hook_t hook);

/* Convenience forms used throughout the runtime. */
#define ZV_ASSERT(ex) ((ex) ? (void)0 : zv_assert_bomb(#ex, __FILE__, __LINE__))
/* Enter and leave take a null trace as the default one: they check that it
 * exists themselves, without the call. */
#define ZV_ENTER() zv_trace_enter(NULL, __func__)
#define ZV_LEAVE() zv_trace_leave(NULL, __func__)
#define ZV_TRACE(level, ...) zv_trace_print3(zv_trace_default(), (level), __func__, __VA_ARGS__)
#define ZV_ERROR(...) ZV_TRACE(ZV_TRACE_LEVEL_ERR, __VA_ARGS__)
#define ZV_ERRNO(e) ZV_TRACE(ZV_TRACE_LEVEL_ERR, "%s", zv_trace_err_tbl[(e)])

ZV_END_DECLS

#endif
