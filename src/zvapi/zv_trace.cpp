/* The process-wide trace: levelled lines on standard output, a ring of the
 * latest output, a per-thread stack of entered functions, marks, a line
 * filter, the loopback sink of enter/leave records and fatal assertions.
 *
 * Nothing in this file traces itself: every runtime function enters and
 * leaves through it, so a traced helper here would recurse. */
#include "zv_trace.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "zv_string.h"
#include "zv_time.h"

#define ZV_TRACE_LINE_MAX 4096
#define ZV_TRACE_SINK_HOST "127.0.0.1"
#define ZV_TRACE_SINK_PORT 18889
#define ZV_TRACE_SINK_CONNECT_MS 200
/* The record's length byte counts 8 id bytes, the name and its NUL. */
#define ZV_TRACE_SINK_NAME_MAX (255 - 8 - 1)
#define ZV_TRACE_SINK_RECORD_MAX (3 + 8 + ZV_TRACE_SINK_NAME_MAX + 1)

const char* const zv_trace_err_tbl[] = {
    "No err",           "Not enough memory", "Parameter error", "Not support", "Input or output error",
    "Range error",      "Time error",        "Object error",    "Operate error",
};

static const char* const trace_color_head[ZV_TRACE_LEVEL_MAX] = {
    "\x1b[37;41;1m", "\x1b[37;43;1m", "\x1b[37;46;1m", "\x1b[31;22m",
    "\x1b[33;22m",   "\x1b[36;22m",   "\x1b[;1m",      "\x1b[;22m",
};
static const char* const trace_symbol[ZV_TRACE_LEVEL_MAX] = {"!!!!!", "!!!!", "!!!", "!!", "!", ".", "", ""};

/* Names of the functions a thread has entered, each NUL-terminated, oldest
 * first, in 2046 bytes. Beside them, per entered function, where its name
 * starts in buf and the name pointer it was entered with: leaving is then
 * a pop and (nearly always) one pointer compare, not a scan back over the
 * name and a string compare. A name of one character or more takes two
 * bytes of buf, so half its size is room enough for real stacks. */
#define TRACE_NAMES_SIZE 2046
#define TRACE_DEPTH_MAX (TRACE_NAMES_SIZE / 2)
typedef struct _thread_pos {
    zv_u16_t pos;
    zv_u16_t depth;
    zv_ch_t buf[TRACE_NAMES_SIZE];
    zv_u16_t starts[TRACE_DEPTH_MAX];
    const char* names[TRACE_DEPTH_MAX];
} _thread_pos;

static zv_trace _default_record;
static zv_trace* _default;
static zv_u64_t _start_time;

static pthread_once_t _key_once = PTHREAD_ONCE_INIT;
static pthread_key_t _key;
static std::atomic<bool> _key_created{false};
/* The calling thread's stack, or NULL before its first enter. Every traced
 * function reads it twice, so it is found without a library call: an
 * initial-exec pointer is one load, where a key costs a call into the C
 * library and a dynamic one a lookup. The key stays, to free the stack when
 * the thread ends. */
static __thread _thread_pos* t_calls __attribute__((tls_model("initial-exec")));

/* Output and ring are shared by every printing thread. */
static pthread_mutex_t _output_mtx = PTHREAD_MUTEX_INITIALIZER;

static std::atomic<zv_assert_hook_t> _assert_hook{nullptr};

/* Sink: the socket, and the tail of a record that the socket took only in
 * part, sent before anything new so the listener never sees a torn record. */
static pthread_mutex_t _sink_mtx = PTHREAD_MUTEX_INITIALIZER;
static std::atomic<int> _sink_fd{-1};
static zv_u8_t _sink_pending[ZV_TRACE_SINK_RECORD_MAX];
static size_t _sink_pending_len;

/* ---- type record ---------------------------------------------------------- */

static const zv_type* zv__trace_parent_get(void) { return &zv__gadget; }

static zv_bool_t zv_trace_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    param[zv__trace_param_mark_array_max - 1] = ZV_P(0);
    return ZV_TRUE;
}

static zv_bool_t zv_trace_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_trace* tra = (zv_trace*)object;

    tra->print_length = 0;
    tra->print_count = 0;
    tra->trace_level = ZV_TRACE_LEVEL_NOTICE;
    tra->trace_level_default = ZV_TRACE_LEVEL_INFO;
    tra->trace_has_thread = 1;
    tra->trace_has_time = 1;
    tra->trace_has_symbol = 0;
    tra->trace_has_color = 1;
    tra->reserved = 0;
    tra->mark_index = 0;
    tra->mark_array_max = ZV_PV(zv_u16_t, param[zv__trace_param_mark_array_max - 1]);
    tra->mark_array = NULL;
    tra->filter = NULL;
    tra->filter_tmp = NULL;
    memset(tra->record, 0, sizeof(tra->record));
    tra->record_pos = 0;
    tra->last_free_caller = "";
    return ZV_TRUE;
}

static void zv_trace_destructor(zv_ptr_t object)
{
    zv_trace* tra = (zv_trace*)object;

    free(tra->filter);
    tra->filter = NULL;
    if (tra->filter_tmp) {
        zv_type_delete(tra->filter_tmp);
        tra->filter_tmp = NULL;
    }
}

const zv_type zv__trace = {
    "trace", zv__trace_parent_get, zv_trace_constructor, zv_trace_destructor, zv_trace_construct_param,
    zv__trace_param__count, zv__trace_param__total, sizeof(zv_trace),
};

/* ---- default trace and levels ------------------------------------------- */

/* The module's own record, while its header still names the trace type, is
 * a gadget (the trace type's ancestry does not change): only anything else
 * takes the walk up the types. */
static inline bool trace_default_is_own(void)
{
    return _default == &_default_record && _default_record.super.header.type == &zv__trace;
}

zv_trace* zv_trace_default(void)
{
    if (trace_default_is_own())
        return _default;
    if (!ZV_IS_GADGET(_default))
        zv_assert_bomb("ZV_IS_GADGET(_default)", __FILE__, __LINE__);
    return _default;
}

/* What every enter and leave asks of zv_trace_default, the usual case
 * without the call: the module's own record, built. Anything else goes
 * through zv_trace_default, whose assertion makes a traced function called
 * before zv_trace_module_init fatal. */
static inline void trace_default_required(void)
{
    if (!trace_default_is_own())
        (void)zv_trace_default();
}

void zv_trace_set_level(zv_trace* tra, zv_trace_level level)
{
    ZV_ASSERT(tra);
    tra->trace_level = (zv_u32_t)level & 7u;
}

static zv_bool_t trace_level_valid(int level)
{
    return level >= 0 && level < ZV_TRACE_LEVEL_MAX ? ZV_TRUE : ZV_FALSE;
}

static zv_bool_t trace_level_pass(const zv_trace* tra, int level)
{
    if (trace_level_valid(level))
        return (zv_u32_t)level <= tra->trace_level ? ZV_TRUE : ZV_FALSE;
    return tra->trace_level_default <= tra->trace_level ? ZV_TRUE : ZV_FALSE;
}

/* "<N>text" states level N; anything else has the default level. */
static int trace_fmt_level(const zv_trace* tra, const char** fmt)
{
    const char* f = *fmt;

    if (f[0] == '<' && f[1] != '\0' && f[2] == '>') {
        *fmt = f + 3;
        return f[1] - '0';
    }
    return (int)tra->trace_level_default;
}

/* ---- filter ----------------------------------------------------------------- */

/* The filter text split on "|" lives in filter_tmp's piece list; the list is
 * read directly so that no traced call runs while a line is being built. */
static zv_bool_t trace_filter_match(const zv_trace* tra, const char* line)
{
    const zv_list* pieces;

    if (!tra->filter || !tra->filter_tmp)
        return ZV_FALSE;
    pieces = zv_string_list(tra->filter_tmp);
    if (!pieces)
        return ZV_FALSE;
    for (zv_u32_t i = 0; i < pieces->count; i++) {
        const char* pattern = *(const char* const*)pieces->nodes[i]->data;

        if (pattern && *pattern && zv_strwildcmp(line, pattern) == 0)
            return ZV_TRUE;
    }
    return ZV_FALSE;
}

void zv_trace_set_filter(zv_trace* tra, zv_str_t filter)
{
    static const char* const name = "zv_trace_set_filter";
    zv_string* patterns;
    char* copy;

    ZV_ASSERT(tra);
    free(tra->filter);
    tra->filter = NULL;
    if (!filter || !*filter)
        return;
    copy = zv_strdup(filter);
    if (!copy) {
        zv_trace_print3(tra, ZV_TRACE_LEVEL_ERR, name, "%s", zv_trace_err_tbl[ZV_TRACE_ENOMEM]);
        return;
    }
    if (!tra->filter_tmp)
        tra->filter_tmp = zv_string_new("");
    patterns = tra->filter_tmp;
    if (!patterns || !zv_string_set_data(patterns, copy) ||
        !zv_string_split2(patterns, "|", 0, zv_string_size(patterns), zv_string_find2)) {
        zv_trace_print3(tra, ZV_TRACE_LEVEL_ERR, name, "%s", zv_trace_err_tbl[ZV_TRACE_ENOMEM]);
        free(copy);
        return;
    }
    tra->filter = copy;
}

/* ---- line building and output --------------------------------------------- */

__attribute__((format(printf, 4, 5))) static void trace_append(char* buf, size_t max, size_t* len, const char* fmt, ...)
{
    va_list ap;
    int n;

    if (*len + 1 >= max)
        return;
    va_start(ap, fmt);
    n = vsnprintf(buf + *len, max - *len, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    *len += (size_t)n;
    if (*len > max - 1)
        *len = max - 1;
}

zv_bool_t zv_trace_format(zv_trace* tra, zv_str_t buf, zv_u32_t max, zv_trace_level level, zv_const_str_t text)
{
    size_t len = 0;
    int shown;

    ZV_ASSERT(tra && buf);
    /* A level out of range is shown like a line that states none. */
    shown = trace_level_valid(level) ? (int)level : (int)tra->trace_level_default;
    if (max == 0)
        return ZV_TRUE;
    buf[0] = '\0';
    if (tra->trace_has_color)
        trace_append(buf, max, &len, "%s", trace_color_head[shown]);
    if (tra->trace_has_time)
        trace_append(buf, max, &len, "[%0.3lf]", (double)(zv_time_monotonic() - _start_time) / 1000.0);
    if (tra->trace_has_thread)
        trace_append(buf, max, &len, "[%lX]", (unsigned long)pthread_self());
    trace_append(buf, max, &len, "%s", text ? text : "");
    if (tra->trace_has_symbol)
        trace_append(buf, max, &len, "%s", trace_symbol[shown]);
    trace_append(buf, max, &len, "%s", tra->trace_has_color ? "\x1b[0m\r\n" : "\r\n");
    return trace_filter_match(tra, buf) ? ZV_FALSE : ZV_TRUE;
}

static void trace_record(zv_trace* tra, const char* text, size_t len)
{
    /* Only the newest ring-full matters; the position moves as if every
     * character had been written. */
    if (len > ZV_TRACE_RECORD_SIZE) {
        size_t skip = len - ZV_TRACE_RECORD_SIZE;

        tra->record_pos = (zv_s32_t)(((size_t)tra->record_pos + skip) % ZV_TRACE_RECORD_SIZE);
        text += skip;
        len = ZV_TRACE_RECORD_SIZE;
    }
    while (len) {
        size_t room = ZV_TRACE_RECORD_SIZE - (size_t)tra->record_pos;
        size_t n = len < room ? len : room;

        memcpy(tra->record + tra->record_pos, text, n);
        tra->record_pos = (zv_s32_t)(((size_t)tra->record_pos + n) % ZV_TRACE_RECORD_SIZE);
        text += n;
        len -= n;
    }
}

zv_s32_t zv_trace_output(zv_trace* tra, zv_const_str_t text)
{
    int n;

    if (!text)
        return 0;
    pthread_mutex_lock(&_output_mtx);
    n = printf("%s", text);
    fflush(stdout);
    if (tra)
        trace_record(tra, text, strlen(text));
    pthread_mutex_unlock(&_output_mtx);
    return n;
}

static zv_s32_t trace_emit(zv_trace* tra, int level, const char* text)
{
    char line[ZV_TRACE_LINE_MAX];

    if (!zv_trace_format(tra, line, sizeof(line), (zv_trace_level)level, text))
        return 0;
    return zv_trace_output(tra, line);
}

static zv_s32_t trace_vprint(zv_trace* tra, int level, const char* name, const char* fmt, va_list ap)
{
    char text[ZV_TRACE_LINE_MAX];
    size_t len = 0;

    text[0] = '\0';
    if (name)
        trace_append(text, sizeof(text), &len, "%s: ", name);
    if (len + 1 < sizeof(text))
        vsnprintf(text + len, sizeof(text) - len, fmt, ap);
    return trace_emit(tra, level, text);
}

zv_s32_t zv_trace_print3(zv_trace* tra, zv_trace_level level, zv_const_str_t name, zv_const_str_t fmt, ...)
{
    va_list ap;
    zv_s32_t n;

    ZV_ASSERT(tra && fmt);
    if (!trace_level_pass(tra, level))
        return 0;
    va_start(ap, fmt);
    n = trace_vprint(tra, level, name ? name : "", fmt, ap);
    va_end(ap);
    return n;
}

/* print and print2 take the level from a "<n>" head of the format. */
static zv_s32_t trace_vprint_headed(zv_trace* tra, const char* name, const char* fmt, va_list ap)
{
    int level = trace_fmt_level(tra, &fmt);

    if (!trace_level_pass(tra, level))
        return 0;
    return trace_vprint(tra, level, name, fmt, ap);
}

zv_s32_t zv_trace_print2(zv_trace* tra, zv_const_str_t name, zv_const_str_t fmt, ...)
{
    va_list ap;
    zv_s32_t n;

    ZV_ASSERT(tra && fmt);
    va_start(ap, fmt);
    n = trace_vprint_headed(tra, name ? name : "", fmt, ap);
    va_end(ap);
    return n;
}

zv_s32_t zv_trace_print(zv_trace* tra, zv_const_str_t fmt, ...)
{
    va_list ap;
    zv_s32_t n;

    ZV_ASSERT(tra && fmt);
    va_start(ap, fmt);
    n = trace_vprint_headed(tra, NULL, fmt, ap);
    va_end(ap);
    return n;
}

/* ---- hex dumps (standard output only) --------------------------------------- */

/* `len` bytes (word 1) or 32-bit words (word 4) in hex, two digits a byte,
 * one space apart, the last ending the line. */
static zv_s32_t trace_output_words(const void* buf, zv_s32_t len, int word)
{
    zv_s32_t n = 0;

    if (len < 1)
        return 0;
    ZV_ASSERT(buf);
    for (zv_s32_t i = 0; i < len; i++) {
        zv_u32_t v = word == 4 ? ((const zv_u32_t*)buf)[i] : ((const zv_u8_t*)buf)[i];
        n += printf(i + 1 < len ? "%0*X " : "%0*X\n", 2 * word, v);
    }
    fflush(stdout);
    return n;
}

zv_s32_t zv_trace_output_hex(zv_trace* tra, zv_u8_t* buf, zv_s32_t len)
{
    (void)tra;
    return trace_output_words(buf, len, 1);
}

zv_s32_t zv_trace_output_hex4(zv_trace* tra, zv_u32_t* buf, zv_s32_t len)
{
    (void)tra;
    return trace_output_words(buf, len, 4);
}

zv_s32_t zv_trace_output_lhex(zv_trace* tra, zv_u8_t* data, zv_s32_t size, zv_s32_t line_max)
{
    zv_s32_t n = 0;

    ZV_ASSERT(line_max > 0);
    for (zv_s32_t off = 0; off < size; off += line_max) {
        zv_s32_t piece = size - off < line_max ? size - off : line_max;

        n += zv_trace_output_hex(tra, data + off, piece);
    }
    return n;
}

/* ---- sink ------------------------------------------------------------------ */

static zv_bool_t trace_sink_disabled(void)
{
    const char* env = getenv("ZV_TRACE_SINK");

    return env && (!strcmp(env, "off") || !strcmp(env, "0")) ? ZV_TRUE : ZV_FALSE;
}

/* Connects without blocking for longer than ZV_TRACE_SINK_CONNECT_MS. */
static zv_bool_t trace_sink_connect(int fd, const char* host, int port)
{
    struct sockaddr_in addr;
    struct pollfd pfd;
    int err = 0;
    socklen_t err_len = sizeof(err);

    memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, host, &addr.sin_addr) != 1)
        return ZV_FALSE;
    if (connect(fd, (struct sockaddr*)&addr, sizeof(addr)) == 0)
        return ZV_TRUE;
    if (errno != EINPROGRESS)
        return ZV_FALSE;
    pfd.fd = fd;
    pfd.events = POLLOUT;
    pfd.revents = 0;
    if (poll(&pfd, 1, ZV_TRACE_SINK_CONNECT_MS) != 1)
        return ZV_FALSE;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &err_len) != 0 || err != 0)
        return ZV_FALSE;
    return ZV_TRUE;
}

zv_bool_t zv_trace_sink_open(zv_const_str_t host, zv_s32_t port)
{
    static const char* const name = "zv_trace_module_init";
    zv_trace* tra = zv_trace_default();
    int one = 1;
    int fd;

    ZV_ASSERT(host);
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        zv_trace_print3(tra, ZV_TRACE_LEVEL_ERR, name, "dev open fail");
        return ZV_FALSE;
    }
    if (!trace_sink_connect(fd, host, port)) {
        zv_trace_print3(tra, ZV_TRACE_LEVEL_ERR, name, "dev connect fail");
        close(fd);
        return ZV_FALSE;
    }
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) {
        zv_trace_print3(tra, ZV_TRACE_LEVEL_ERR, name, "dev setting fail");
        close(fd);
        return ZV_FALSE;
    }
    pthread_mutex_lock(&_sink_mtx);
    if (_sink_fd.load() >= 0)
        close(_sink_fd.load());
    _sink_pending_len = 0;
    _sink_fd.store(fd);
    pthread_mutex_unlock(&_sink_mtx);
    return ZV_TRUE;
}

void zv_trace_sink_close(void)
{
    pthread_mutex_lock(&_sink_mtx);
    if (_sink_fd.load() >= 0)
        close(_sink_fd.load());
    _sink_fd.store(-1);
    _sink_pending_len = 0;
    pthread_mutex_unlock(&_sink_mtx);
}

/* One non-blocking send; returns the bytes taken (0 when none). */
static size_t trace_sink_send_raw(int fd, const zv_u8_t* data, size_t len)
{
    ssize_t n = send(fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);

    return n > 0 ? (size_t)n : 0;
}

static void trace_sink_write(zv_u8_t kind, const char* func)
{
    zv_u8_t rec[ZV_TRACE_SINK_RECORD_MAX];
    size_t name_len;
    size_t total;
    size_t sent;
    zv_u32_t tid;
    int fd;

    if (_sink_fd.load(std::memory_order_relaxed) < 0)
        return;
    /* Longer names would overflow the one-byte length. */
    name_len = strnlen(func, ZV_TRACE_SINK_NAME_MAX);
    tid = (zv_u32_t)(uintptr_t)pthread_self();
    rec[0] = 0xAA;
    rec[1] = kind;
    rec[2] = (zv_u8_t)(8 + name_len + 1);
    rec[3] = (zv_u8_t)tid;
    rec[4] = (zv_u8_t)(tid >> 8);
    rec[5] = (zv_u8_t)(tid >> 16);
    rec[6] = (zv_u8_t)(tid >> 24);
    memset(rec + 7, 0, 4);
    memcpy(rec + 11, func, name_len);
    rec[11 + name_len] = '\0';
    total = 12 + name_len;

    pthread_mutex_lock(&_sink_mtx);
    fd = _sink_fd.load();
    if (fd < 0)
        goto out;
    if (_sink_pending_len) {
        sent = trace_sink_send_raw(fd, _sink_pending, _sink_pending_len);
        memmove(_sink_pending, _sink_pending + sent, _sink_pending_len - sent);
        _sink_pending_len -= sent;
        if (_sink_pending_len) /* peer still full: drop this record */
            goto out;
    }
    sent = trace_sink_send_raw(fd, rec, total);
    if (sent && sent < total) {
        memcpy(_sink_pending, rec + sent, total - sent);
        _sink_pending_len = total - sent;
    }
out:
    pthread_mutex_unlock(&_sink_mtx);
}

/* ---- call stack -------------------------------------------------------------- */

/* Runs on the thread that ends: a traced call made later on its way out
 * (another thread-exit destructor) finds no stack and starts a new one. */
static void trace_calls_free(void* calls)
{
    t_calls = NULL;
    free(calls);
}

static void trace_key_create(void)
{
    if (pthread_key_create(&_key, trace_calls_free) != 0)
        zv_assert_bomb("pthread_key_create(&_key, trace_calls_free) == 0", __FILE__, __LINE__);
    _key_created.store(true);
}

static _thread_pos* trace_calls_create(void)
{
    _thread_pos* calls;

    pthread_once(&_key_once, trace_key_create);
    calls = (_thread_pos*)calloc(1, sizeof(*calls));
    if (!calls)
        zv_assert_bomb("calls", __FILE__, __LINE__);
    pthread_setspecific(_key, calls);
    t_calls = calls;
    return calls;
}

void zv_trace_enter(zv_trace* tra, zv_const_str_t func)
{
    _thread_pos* calls = t_calls;
    size_t len;

    (void)tra;
    trace_default_required();
    if (!calls)
        calls = trace_calls_create();
    len = strlen(func) + 1;
    /* Checked before copying so a full stack is reported, not overrun. */
    if (calls->pos + len > sizeof(calls->buf) || calls->depth >= TRACE_DEPTH_MAX)
        zv_assert_bomb("calls->pos <= sizeof(calls->buf)", __FILE__, __LINE__);
    memcpy(calls->buf + calls->pos, func, len);
    calls->starts[calls->depth] = calls->pos;
    calls->names[calls->depth] = func;
    calls->depth++;
    calls->pos = (zv_u16_t)(calls->pos + len);
    trace_sink_write(0x55, func);
}

void zv_trace_leave(zv_trace* tra, zv_const_str_t func)
{
    _thread_pos* calls = t_calls;
    zv_u16_t start;

    trace_default_required();
    if (!calls || !calls->pos) {
        /* No thread has entered anything yet: nothing to check against. */
        if (!_key_created.load())
            return;
        if (!tra)
            tra = _default;
        zv_trace_output(tra, func);
        zv_assert_bomb("calls && calls->pos", __FILE__, __LINE__);
    }
    start = calls->starts[calls->depth - 1];
    if (calls->names[calls->depth - 1] != func && strcmp(&calls->buf[start], func) != 0) {
        zv_trace_output(tra ? tra : _default, func);
        zv_assert_bomb("!zv_strcmp(&calls->buf[pos], func)", __FILE__, __LINE__);
    }
    calls->pos = start;
    calls->depth--;
    trace_sink_write(0x56, func);
}

static void trace_output_stack(zv_trace* tra)
{
    char line[ZV_TRACE_LINE_MAX];
    _thread_pos* calls = t_calls;

    snprintf(line, sizeof(line), "----------------thread(0x%llX)----------------\r\n",
             (unsigned long long)pthread_self());
    zv_trace_output(tra, line);
    if (calls) {
        int number = 1;

        for (zv_u16_t off = 0; off < calls->pos; off = (zv_u16_t)(off + strlen(calls->buf + off) + 1)) {
            snprintf(line, sizeof(line), "%d - > %s\r\n", number++, calls->buf + off);
            zv_trace_output(tra, line);
        }
    }
    zv_trace_output(tra, "------------------------------------------\r\n");
    fflush(stdout);
}

/* ---- assertions ---------------------------------------------------------------- */

void zv_assert_set_hook(zv_assert_hook_t hook)
{
    _assert_hook.store(hook);
}

void zv_trace_assert_bomb(zv_trace* tra, zv_const_str_t ex, zv_const_str_t file, const zv_s32_t line)
{
    char text[ZV_TRACE_LINE_MAX];
    zv_assert_hook_t hook;

    snprintf(text, sizeof(text), "(%s) assertion failed at function:%s, line number:%d \n", ex ? ex : "",
             file ? file : "", line);
    zv_trace_output(tra, text);
    snprintf(text, sizeof(text), "last free caller - > %s",
             tra && tra->last_free_caller ? tra->last_free_caller : "");
    zv_trace_output(tra, text);
    fflush(stdout);
    trace_output_stack(tra);
    hook = _assert_hook.load();
    if (hook)
        hook(ex, file, line);
    /* The failing thread is held for good; the others go on. */
    for (;;)
        pause();
}

void zv_assert_bomb(zv_const_str_t ex, zv_const_str_t file, const zv_s32_t line)
{
    zv_trace_assert_bomb(_default, ex, file, line);
}

/* ---- marks ---------------------------------------------------------------------- */

zv_ptr_t zv_enter_critical(void)
{
    return NULL;
}

void zv_leave_critical(zv_ptr_t flags)
{
    (void)flags;
}

void zv_trace_set_mark_array(zv_trace* tra, struct zv_trace_mark* marks, zv_s32_t max)
{
    zv_s32_t i;

    ZV_ASSERT(tra);
    tra->mark_index = 0;
    if (marks && max > 0) {
        /* The array may survive a restart: continue after the newest entry. */
        for (i = 1; i < max; i++) {
            if ((zv_u8_t)(marks[i - 1].number + 1) != marks[i].number || marks[i].number == 0)
                break;
        }
        tra->mark_index = (zv_u16_t)(i < max ? i : 0);
    }
    tra->mark_array = marks;
    tra->mark_array_max = (zv_u16_t)(max > 0 ? max : 0);
}

void zv_trace_mark(zv_trace* tra, zv_ptr_t id, zv_ptr_t pc)
{
    struct zv_trace_mark* newest;
    zv_u8_t number;

    ZV_ASSERT(tra);
    if (!tra->mark_array || tra->mark_index >= tra->mark_array_max)
        return;
    newest = &tra->mark_array[tra->mark_index];
    if (newest->run_ptr == pc && !memcmp(newest->thread_id, id, 3))
        return;
    number = (zv_u8_t)(newest->number + 1);
    tra->mark_index = (zv_u16_t)(tra->mark_index + 1 >= tra->mark_array_max ? 0 : tra->mark_index + 1);
    newest = &tra->mark_array[tra->mark_index];
    newest->number = number;
    memcpy(newest->thread_id, id, 3);
    newest->run_ptr = pc;
}

zv_s32_t zv_trace_output_mark_array(zv_trace* tra)
{
    char line[ZV_TRACE_LINE_MAX];
    zv_s32_t n = 0;

    ZV_ASSERT(tra);
    n += zv_trace_output(tra, "-------- trace mark begin --------\n");
    snprintf(line, sizeof(line), "max = %d, index = %d.\n", tra->mark_array_max, tra->mark_index);
    n += zv_trace_output(tra, line);
    for (zv_u16_t i = 0; tra->mark_array && i < tra->mark_array_max; i++) {
        const struct zv_trace_mark* m = &tra->mark_array[i];
        char id[4] = {(char)m->thread_id[0], (char)m->thread_id[1], (char)m->thread_id[2], '\0'};

        snprintf(line, sizeof(line), "%s%3d: %s - > 0x%08x\n", i == tra->mark_index ? " * " : "   ", m->number, id,
                 (unsigned)(uintptr_t)m->run_ptr);
        n += zv_trace_output(tra, line);
    }
    n += zv_trace_output(tra, "-------- trace mark end --------\n");
    return n;
}

/* ---- module start ------------------------------------------------------------------ */

void zv_trace_module_init(void)
{
    if (_default)
        return; /* once per process; a second library start keeps the trace */
    _start_time = zv_time_monotonic();
    /* Tracing done while the trace itself is built needs a valid header. */
    _default_record.super.header.type = &zv__trace;
    _default_record.filter_tmp = NULL;
    _default = &_default_record;
    if (!zv_type_init(_default, &zv__trace, 0))
        zv_assert_bomb("zv_type_init(_default, ZV_TRACE_TYPE, NULL)", __FILE__, __LINE__);
    if (!trace_sink_disabled())
        zv_trace_sink_open(ZV_TRACE_SINK_HOST, ZV_TRACE_SINK_PORT);
}
