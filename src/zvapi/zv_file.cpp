/* File device (engine and control codes) and the file utilities. Runs on the
 * caller's thread; the utilities keep all state on the caller's stack. */
#include "zv_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zv_crc.h"
#include "zv_crypto.h"
#include "zv_misc.h"
#include "zv_trace.h"

// Bytes file_copy_blocks reads and compares at a time. A source read shorter than this also ends
// its loop.
#define FILE_BLOCK 512
// Chunk size for zv_filread and zv_ffilread and the buffer size in fdsum. It must not exceed the
// buf array of zv_filread_data.
#define FILE_CHUNK 4096
#define FILE_NEW_MODE 0666

static const zv_type* zv__file_parent_get(void) { return &zv__device; }

/* ---- Descriptor I/O ----------------------------------------------------- */

zv_u32_t zv_xread(int fd, void* buf, zv_u32_t len, zv_u32_t attempt_max)
{
    zv_u32_t done = 0;

    if (fd < 0)
        zv_assert_bomb("fd >= 0", __FILE__, __LINE__);
    for (zv_u32_t i = 0; i < attempt_max && done < len; i++) {
        // Each pass asks only for what is still missing. With len 4096 and two attempts, a first
        // read of 3000 bytes is followed by one for 1096 at buf + 3000; if that returns 0, the
        // result is 3000.
        ssize_t n = read(fd, (zv_u8_t*)buf + done, len - done);
        if (n < 0) {
            // A failed call uses up an attempt but leaves `done` alone, so an interrupted call is
            // simply tried again while attempts last.
            ZV_ERRNO(ZV_TRACE_EIO);
            continue;
        }
        done += (zv_u32_t)n;
    }
    return done;
}

// The mirror of zv_xread. The only sign of failure is a result below `len`, so zv_save and
// copy_chunk compare the returned count with what they asked for.
zv_u32_t zv_xwrite(int fd, const void* buf, zv_u32_t len, zv_u32_t attempt_max)
{
    zv_u32_t done = 0;

    if (fd < 0)
        zv_assert_bomb("fd >= 0", __FILE__, __LINE__);
    for (zv_u32_t i = 0; i < attempt_max && done < len; i++) {
        ssize_t n = write(fd, (const zv_u8_t*)buf + done, len - done);
        if (n < 0) {
            ZV_ERRNO(ZV_TRACE_EIO);
            continue;
        }
        done += (zv_u32_t)n;
    }
    return done;
}

/* Opened without waiting, so that a FIFO at the path cannot hold the caller
 * until some writer comes; reads then wait as usual. A regular file reads
 * the same either way. */
static int file_open_read(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int fl;

    // O_NONBLOCK was wanted for the open alone. If it stayed set, reading a FIFO with a quiet
    // writer would fail with EAGAIN instead of waiting.
    if (fd >= 0 && ((fl = fcntl(fd, F_GETFL)) < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The caller must have set pos, size and per_read_max, the last no larger than dat->buf. A size of
// 10000 with 4096 per read gives chunks of 4096, 4096 and 1808 bytes at positions 0, 4096 and
// 8192.
zv_bool_t __zv_ffilread(int fd, zv_filread_data* dat, zv_filread_cb_t cb, void* arg)
{
    while (dat->pos < dat->size) {
        zv_u64_t rest = dat->size - dat->pos;
        // The comparison is made in 64 bits before narrowing, so a rest of 4 GiB or more cannot
        // wrap to a small count.
        zv_u32_t want = rest < dat->per_read_max ? (zv_u32_t)rest : dat->per_read_max;
        zv_u32_t n = zv_xread(fd, dat->buf, want, 2);

        // Size promised more bytes but none came, for example because the file shrank after fstat.
        // A merely short read is no error: it becomes a smaller chunk.
        if (n < 1)
            return ZV_FALSE;
        dat->len = (zv_s16_t)n;
        if (!cb(dat, arg))
            return ZV_FALSE;
        // Advanced only after the callback, so during the call dat->pos is the offset of the chunk
        // in hand. load_chunk relies on that to place its bytes.
        dat->pos += n;
    }
    return ZV_TRUE;
}

// Reads st_size bytes from wherever the descriptor stands, so a regular file has to be at its
// start; from a later position the data runs out early and the result is false. Bytes appended
// after the fstat are not read.
static zv_bool_t ffilread(int fd, zv_u32_t per_read_max, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg)
{
    zv_filread_data dat;
    struct stat st;
    zv_bool_t ok;

    if (fd < 0)
        zv_assert_bomb("fd >= 0", __FILE__, __LINE__);
    ZV_ENTER();
    if (fstat(fd, &st) != 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    dat.size = (zv_u64_t)st.st_size;
    // For a regular file the type bits make this negative: octal 0100644 is 0x81A4, above the
    // 16-bit signed range. Users must mask it, as copy_init does with 07777 to get 0644 back.
    dat.mode = (zv_s16_t)(st.st_mode & 0xFFFF);
    dat.pos = 0;
    dat.len = 0;
    dat.per_read_max = per_read_max;
    // Runs once before any read, even for an empty file. That is how zv_load gets a buffer and
    // zv_copy creates its destination when there are no chunks at all.
    if (init && !init(&dat, arg)) {
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // Without `proc` nothing is read and a successful init decides the result.
    ok = proc ? __zv_ffilread(fd, &dat, proc, arg) : ZV_TRUE;
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_ffilread(int fd, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg)
{
    return ffilread(fd, FILE_CHUNK, init, proc, arg);
}

zv_bool_t zv_ffilread2(int fd, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg)
{
    return ffilread(fd, 1024, init, proc, arg);
}

static zv_bool_t filread(const char* path, zv_u32_t per_read_max, zv_filread_cb_t init, zv_filread_cb_t proc,
                         void* arg)
{
    int fd;
    zv_bool_t ok;

    ZV_ASSERT(path);
    fd = file_open_read(path);
    if (fd < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return ZV_FALSE;
    }
    // The descriptor is closed here whatever the callbacks answered, so they must not keep it or
    // close it.
    ok = ffilread(fd, per_read_max, init, proc, arg);
    close(fd);
    return ok;
}

zv_bool_t zv_filread(const char* path, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg)
{
    return filread(path, FILE_CHUNK, init, proc, arg);
}

zv_bool_t zv_filread2(const char* path, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg)
{
    return filread(path, 1024, init, proc, arg);
}

/* ---- Whole files -------------------------------------------------------- */

typedef struct load_state {
    // Allocated by load_init and handed to the caller by zv_load on success; freed there on
    // failure.
    zv_u8_t* buf;
    zv_u64_t* len;
} load_state;

static zv_bool_t load_init(zv_filread_data* dat, void* arg)
{
    load_state* s = (load_state*)arg;

    // Where size_t is narrower than 64 bits, a larger file would have its size cut by the cast
    // below and get a buffer too small for its chunks.
    if (dat->size > SIZE_MAX - 1)
        return ZV_FALSE;
    // An empty file still gets one byte, because malloc(0) may return NULL and zv_load uses NULL
    // to mean failure.
    s->buf = (zv_u8_t*)malloc(dat->size ? (size_t)dat->size : 1);
    if (!s->buf) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return ZV_FALSE;
    }
    if (s->len)
        *s->len = dat->size;
    return ZV_TRUE;
}

static zv_bool_t load_chunk(zv_filread_data* dat, void* arg)
{
    // Needs no bounds check: the reading loop never asks for more than size - pos, and the buffer
    // was allocated with that same size.
    memcpy(((load_state*)arg)->buf + dat->pos, dat->buf, (size_t)dat->len);
    return ZV_TRUE;
}

zv_u8_t* zv_load(const char* src, zv_u64_t* len)
{
    load_state s = {NULL, len};

    ZV_ASSERT(src);
    if (!zv_filread(src, load_init, load_chunk, &s)) {
        // The buffer is still NULL when the open or load_init failed, which free accepts. After a
        // failure during reading, *len may already hold the size, so callers have to test the
        // returned pointer.
        free(s.buf);
        return NULL;
    }
    return s.buf;
}

zv_bool_t zv_save(const char* dst, const void* buf, zv_u32_t size, zv_u16_t mode)
{
    int fd;
    zv_u32_t n;

    ZV_ASSERT(dst && buf);
    // The mode matters only when the file is created, and the umask is applied to it. An existing
    // file is emptied and keeps its permissions.
    fd = open(dst, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, (mode_t)mode);
    if (fd < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return ZV_FALSE;
    }
    // Two attempts, so one short or failed write can be made good. If bytes are still missing the
    // result is false and the partial file stays on disk.
    n = zv_xwrite(fd, buf, size, 2);
    close(fd);
    return n == size ? ZV_TRUE : ZV_FALSE;
}

typedef struct copy_state {
    const char* dst;
    // Stays -1 until copy_init has opened the destination, which tells zv_copy whether there is
    // anything to close.
    int fd;
} copy_state;

// Runs as the init callback, after the source has been opened and measured, so a source that
// cannot be opened leaves an existing destination untouched.
static zv_bool_t copy_init(zv_filread_data* dat, void* arg)
{
    copy_state* s = (copy_state*)arg;

    // The new file takes over the source's permission bits, less the umask.
    s->fd = open(s->dst, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, (mode_t)(dat->mode & 07777));
    if (s->fd < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

static zv_bool_t copy_chunk(zv_filread_data* dat, void* arg)
{
    return zv_xwrite(((copy_state*)arg)->fd, dat->buf, (zv_u32_t)dat->len, 2) == (zv_u32_t)dat->len ? ZV_TRUE
                                                                                                      : ZV_FALSE;
}

zv_bool_t zv_copy(const char* src, const char* dst)
{
    copy_state s = {dst, -1};
    zv_bool_t ok;

    ZV_ASSERT(src && dst);
    ok = zv_filread(src, copy_init, copy_chunk, &s);
    if (s.fd >= 0)
        close(s.fd);
    return ok;
}

/* ---- Checksums ---------------------------------------------------------- */

/* One running checksum of either kind, so the path and descriptor forms
 * share the reading loops. */
typedef enum sum_kind { SUM_CRC16, SUM_CRC32, SUM_MD5 } sum_kind;

// The CRC kinds keep their register in `reg` and leave `md5` NULL; MD5 keeps its progress in the
// `md5` object and does not use `reg`.
typedef struct sum_state {
    sum_kind kind;
    zv_ptr_t reg;
    zv_crypto* md5;
} sum_state;

// Once this returns true, sum_end must follow exactly once, since it releases the MD5 object.
// After false there is nothing to release.
static zv_bool_t sum_begin(sum_state* s, sum_kind kind)
{
    s->kind = kind;
    s->md5 = NULL;
    s->reg = ZV_P(0);
    if (kind == SUM_CRC16)
        s->reg = ZV_P(zv_crc16_modbus->start_res);
    else if (kind == SUM_CRC32)
        s->reg = ZV_P(zv_crc32_adccp->start_res);
    else if (!(s->md5 = zv_crypto_new(&zv_crypto_alg_md5, NULL)))
        return ZV_FALSE;
    return ZV_TRUE;
}

static void sum_update(sum_state* s, const zv_u8_t* buf, zv_u32_t len)
{
    if (s->kind == SUM_CRC16)
        s->reg = zv_crc_update(zv_crc16_modbus, buf, len, s->reg);
    else if (s->kind == SUM_CRC32)
        s->reg = zv_crc_update(zv_crc32_adccp, buf, len, s->reg);
    else
        zv_crypto_encrypt(s->md5, buf, len, NULL, 0, NULL);
}

/* Writes the result (when `out` is given) and releases the state. */
static void sum_end(sum_state* s, void* out)
{
    if (s->kind == SUM_CRC16) {
        if (out)
            *(zv_u16_t*)out = (zv_u16_t)zv_crc_result(zv_crc16_modbus, s->reg);
    } else if (s->kind == SUM_CRC32) {
        if (out)
            *(zv_u32_t*)out = zv_crc_result(zv_crc32_adccp, s->reg);
    } else {
        // The digest goes through a local buffer, so `out` is written only when the final call
        // succeeds.
        zv_u8_t digest[16];
        if (out && zv_crypto_encrypt(s->md5, NULL, 0, digest, sizeof digest, NULL))
            memcpy(out, digest, sizeof digest);
        // Reached without `out` too: filsum and fdsum pass NULL after a read error and still need
        // the object released.
        zv_type_delete(s->md5);
        s->md5 = NULL;
    }
}

static zv_bool_t sum_chunk(zv_filread_data* dat, void* arg)
{
    sum_update((sum_state*)arg, dat->buf, (zv_u32_t)dat->len);
    return ZV_TRUE;
}

static zv_bool_t filsum(const char* path, sum_kind kind, void* out)
{
    sum_state s;
    zv_bool_t ok;

    if (!sum_begin(&s, kind))
        return ZV_FALSE;
    ok = zv_filread(path, NULL, sum_chunk, &s);
    // Passing NULL after a failed read keeps a checksum of half a file out of the caller's
    // variable.
    sum_end(&s, ok ? out : NULL);
    return ok;
}

zv_bool_t zv_filcrc16(const char* path, zv_u16_t* crc16)
{
    ZV_ASSERT(path && crc16);
    return filsum(path, SUM_CRC16, crc16);
}

zv_bool_t zv_filcrc32(const char* path, zv_u32_t* crc32)
{
    ZV_ASSERT(path && crc32);
    return filsum(path, SUM_CRC32, crc32);
}

zv_bool_t zv_filmd5(const char* path, zv_u8_t* md5)
{
    ZV_ASSERT(path && md5);
    return filsum(path, SUM_MD5, md5);
}

// A positive length is counted down as bytes arrive, a negative one never changes and so reads to
// the end, and 0 gives the checksum of no bytes. A length of 5000 leads to reads of 4096 and then
// 904 bytes when none comes back short.
static zv_bool_t fdsum(void* ret, int fd, zv_s64_t length, sum_kind kind)
{
    zv_u8_t buf[FILE_CHUNK];
    sum_state s;
    zv_bool_t ok = ZV_TRUE;

    if (!sum_begin(&s, kind))
        return ZV_FALSE;
    while (length != 0) {
        size_t want = (length < 0 || length > FILE_CHUNK) ? FILE_CHUNK : (size_t)length;
        ssize_t n = read(fd, buf, want);
        if (n < 0) {
            ZV_ERRNO(ZV_TRACE_EIO);
            ok = ZV_FALSE;
            break;
        }
        // The end of the file before `length` is used up is not an error; the checksum covers what
        // was there. file_control_sum depends on this.
        if (n == 0)
            break;
        sum_update(&s, buf, (zv_u32_t)n);
        if (length > 0)
            length -= n;
    }
    sum_end(&s, ok ? ret : NULL);
    return ok;
}

zv_bool_t __zv_file_calc_crc16(void* ret, int fd, zv_s64_t length) { return fdsum(ret, fd, length, SUM_CRC16); }
zv_bool_t __zv_file_calc_crc32(void* ret, int fd, zv_s64_t length) { return fdsum(ret, fd, length, SUM_CRC32); }
zv_bool_t __zv_file_calc_md5(void* ret, int fd, zv_s64_t length) { return fdsum(ret, fd, length, SUM_MD5); }

zv_bool_t zv_file_calc(void* ret, const char* path, zv_file_calc_t method)
{
    int fd;
    zv_bool_t ok;

    ZV_ASSERT(ret && path && method);
    fd = file_open_read(path);
    if (fd < 0)
        return ZV_FALSE;
    // When the size cannot be had it is -1, which the methods in this file take as reading to the
    // end. A FIFO reports size 0 and gets the checksum of no bytes.
    ok = method(ret, fd, __zv_file_size(fd));
    if (!ok)
        ZV_ERRNO(ZV_TRACE_EIO);
    close(fd);
    return ok;
}

/* ---- Block-comparing copy ----------------------------------------------- */

/* Copies src from its position into dst from its position; `copied`
 * receives the bytes taken from src. Blocks whose bytes are already there
 * are not rewritten. */
static zv_bool_t file_copy_blocks(int src_fd, int dst_fd, zv_u64_t* copied)
{
    zv_u8_t sbuf[FILE_BLOCK];
    zv_u8_t dbuf[FILE_BLOCK];

    *copied = 0;
    for (;;) {
        ssize_t n = read(src_fd, sbuf, sizeof sbuf);
        ssize_t m;

        if (n < 0) {
            ZV_ERRNO(ZV_TRACE_EIO);
            return ZV_FALSE;
        }
        if (n == 0)
            return ZV_TRUE;
        // Only as many bytes as the source gave are read, so after a match both descriptors have
        // moved by the same amount and no seek is needed.
        m = read(dst_fd, dbuf, (size_t)n);
        if (m < 0) {
            ZV_ERRNO(ZV_TRACE_EIO);
            return ZV_FALSE;
        }
        // Take a 700-byte source and a destination holding its first 600 bytes. The first 512
        // match and are skipped. Then n is 188 and m is 88, so the position goes back by 88 to 512
        // and all 188 bytes are written, ending at 700.
        if (m != n || memcmp(sbuf, dbuf, (size_t)n) != 0) {
            // The comparing read moved the destination forward by m. Without stepping back, the
            // new block would land behind the old one instead of over it. At the end of the file m
            // is 0 and the position is already right.
            if (m > 0 && lseek(dst_fd, -(off_t)m, SEEK_CUR) < 0) {
                ZV_ERRNO(ZV_TRACE_EIO);
                return ZV_FALSE;
            }
            if (write(dst_fd, sbuf, (size_t)n) != n) {
                ZV_ERRNO(ZV_TRACE_EIO);
                return ZV_FALSE;
            }
        }
        *copied += (zv_u64_t)n;
        // A short block is taken as the last one, which saves a further read that would return 0.
        if (n < FILE_BLOCK)
            return ZV_TRUE;
    }
}

// Needs dst_fd open for both reading and writing, and leaves its length alone; cutting off a
// longer destination is done by zv_file_copy2.
zv_bool_t __zv_file_copy(int src_fd, int dst_fd)
{
    zv_u64_t copied;
    return file_copy_blocks(src_fd, dst_fd, &copied);
}

zv_bool_t zv_file_copy2(int src_fd, const char* dst)
{
    zv_u64_t copied = 0;
    zv_bool_t ok;
    int fd;

    ZV_ASSERT(src_fd >= 0 && dst);
    ZV_ENTER();
    // O_TRUNC is left out on purpose of the comparison: emptying the file would leave no blocks to
    // match. Reading them back is also why it is opened O_RDWR.
    fd = open(dst, O_RDWR | O_CREAT | O_CLOEXEC, FILE_NEW_MODE);
    if (fd < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    ok = file_copy_blocks(src_fd, fd, &copied);
    /* The destination holds what was copied and no stale tail; a file of
     * the right size is left alone, so an equal copy writes nothing. */
    if (ok && __zv_file_size(fd) != (zv_s64_t)copied && ftruncate(fd, (off_t)copied) != 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        ok = ZV_FALSE;
    }
    close(fd);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_file_copy(const char* src, const char* dst)
{
    int fd;
    zv_bool_t ok;

    ZV_ASSERT(src && dst);
    fd = file_open_read(src);
    if (fd < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return ZV_FALSE;
    }
    ok = zv_file_copy2(fd, dst);
    close(fd);
    return ok;
}

/* ---- Other utilities ---------------------------------------------------- */

zv_bool_t zv_file_move(const char* src, const char* dst)
{
    ZV_ASSERT(src && dst);
    // An existing file at dst is replaced in one step. rename does not work across file systems,
    // and there is no fallback to copying.
    if (rename(src, dst) != 0) {
        ZV_ERROR("rename err (%s) to (%s)", src, dst);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

zv_bool_t zv_file_delete(const char* path)
{
    ZV_ASSERT(path);
    // Besides files this also removes a directory, provided it is empty.
    if (remove(path) != 0) {
        ZV_ERROR("remove err (%s)", path);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

zv_bool_t zv_file_resize(const char* path, zv_u64_t size)
{
    ZV_ASSERT(path);
    // Sizes above INT64_MAX would turn negative in off_t, so they are refused before the cast.
    // Growing a file fills the new part with zero bytes.
    if (size > (zv_u64_t)INT64_MAX || truncate(path, (off_t)size) != 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

zv_bool_t zv_file_chmod(const char* path, int mode)
{
    ZV_ASSERT(path);
    if (chmod(path, (mode_t)mode) != 0) {
        ZV_ERROR("chmod err");
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

zv_bool_t zv_file_existed(const char* path)
{
    return (path && access(path, F_OK) == 0) ? ZV_TRUE : ZV_FALSE;
}

zv_file_type_t zv_file_type(const char* path)
{
    struct stat st;

    if (!path || stat(path, &st) != 0)
        return ZV_FT_UNKNOWN;
    // Anything that exists and is not a directory counts as ZV_FT_REG, devices and FIFOs included.
    // stat follows symbolic links, so a link reports its target's type.
    return S_ISDIR(st.st_mode) ? ZV_FT_DIR : ZV_FT_REG;
}

time_t zv_file_mtime(const char* path)
{
    struct stat st;

    if (!path || stat(path, &st) != 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        // A file stamped exactly at the epoch gives 0 as well, so 0 alone does not prove a
        // failure.
        return 0;
    }
    return st.st_mtime;
}

zv_s64_t zv_file_size(const char* path)
{
    struct stat st;

    if (!path || stat(path, &st) != 0)
        return -1;
    return (zv_s64_t)st.st_size;
}

zv_s64_t __zv_file_size(int fd)
{
    struct stat st;

    if (fstat(fd, &st) != 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return -1;
    }
    return (zv_s64_t)st.st_size;
}

zv_bool_t zv_file_access(const char* path, int mode)
{
    return (path && access(path, mode) == 0) ? ZV_TRUE : ZV_FALSE;
}

/* ---- Paths and names ---------------------------------------------------- */

zv_bool_t zv_is_separator(zv_u8_t ch) { return (ch == '/' || ch == '\\') ? ZV_TRUE : ZV_FALSE; }

char* zv_format_path(char* buf, const char* path, zv_s32_t max)
{
    zv_s32_t i = 0;

    ZV_ASSERT(buf && path && max >= 1);
    for (; i < max - 1 && path[i]; i++)
        buf[i] = path[i] == '\\' ? '/' : path[i];
    buf[i] = 0;
    return buf;
}

char* zv_full_path(char* buf, const char* dir, const char* path, zv_s32_t max)
{
    // Bounds the result whatever `max` is: the joined path is cut to 511 characters before the
    // copy into buf.
    char joined[512];
    size_t dlen;

    ZV_ASSERT(buf && dir && path);
    dlen = strlen(dir);
    // Only the end of dir is looked at. A separator leading `path` is kept, so "a" and "/b" give
    // "a//b", unlike in zv_file_path_catenate.
    if (dlen && zv_is_separator((zv_u8_t)dir[dlen - 1]))
        snprintf(joined, sizeof joined, "%s%s", dir, path);
    else
        snprintf(joined, sizeof joined, "%s/%s", dir, path);
    return zv_format_path(buf, joined, max);
}

// With dir "a/b", name "/c.txt" and max 6, the leading '/' of name is dropped, "a/b" and '/' fill
// four characters, and only 'c' still fits: the buffer holds "a/b/c" and 5 is returned. Separators
// are not converted here.
zv_u32_t zv_file_path_catenate(const char* dir, const char* name, char* buf, zv_s32_t max)
{
    size_t dlen;
    zv_u32_t n = 0;

    ZV_ASSERT(dir && *dir && name && buf && max >= 1);
    // Strips one separator only; a second one stays in the result.
    if (zv_is_separator((zv_u8_t)*name))
        name++;
    dlen = strlen(dir);
    for (const char* p = dir; *p && n < (zv_u32_t)max - 1; p++)
        buf[n++] = *p;
    if (!zv_is_separator((zv_u8_t)dir[dlen - 1]) && n < (zv_u32_t)max - 1)
        buf[n++] = '/';
    for (const char* p = name; *p && n < (zv_u32_t)max - 1; p++)
        buf[n++] = *p;
    buf[n] = 0;
    return n;
}

/* The last component of `path` (borrowed). */
static const char* path_last(const char* path)
{
    const char* last = path;

    for (const char* p = path; *p; p++) {
        // A path ending in a separator leaves `last` at the terminator, so its last component is
        // empty.
        if (zv_is_separator((zv_u8_t)*p))
            last = p + 1;
    }
    return last;
}

zv_u32_t zv_file_name(const char* path, char* name, zv_u32_t max)
{
    const char* base;
    zv_u32_t n = 0;

    ZV_ASSERT(name && max);
    // With no path, `name` is not written at all, so the caller must go by the returned 0 and not
    // read the buffer.
    if (!path) {
        ZV_TRACE(ZV_TRACE_LEVEL_INFO, "no path");
        return 0;
    }
    base = path_last(path);
    for (; base[n] && n < max - 1; n++)
        name[n] = base[n];
    name[n] = 0;
    return n;
}

// `nlen` has to be the length of `name`. For "a.tar.gz" and 8, the last dot starts ".gz", so 3 is
// taken off and "a.tar" with 5 is left. A name whose only dot comes first, such as ".conf",
// becomes empty.
zv_u32_t zv_file_name_remove_suffix(char* name, zv_u32_t nlen)
{
    char* dot;

    ZV_ASSERT(name);
    dot = strrchr(name, '.');
    if (!dot)
        return nlen;
    nlen -= (zv_u32_t)strlen(dot);
    *dot = 0;
    return nlen;
}

zv_u32_t zv_file_name_no_suffix(const char* path, char* name, zv_u32_t max)
{
    zv_u32_t n;

    ZV_ASSERT(path && name);
    n = zv_file_name(path, name, max);
    return n ? zv_file_name_remove_suffix(name, n) : 0;
}

// Gives the text after the last dot without the dot: "a.tar.gz" yields "gz" and 2. The dot is
// searched in the last component only, so one in a directory name does not count. A result of 0
// covers both no dot and nothing after it.
zv_u32_t zv_file_suffix(const char* path, char* suffix, zv_u32_t max)
{
    char name[256];
    const char* dot;
    zv_u32_t n = 0;

    ZV_ASSERT(path && suffix);
    // Done first so that the early return below leaves an empty string instead of old contents.
    if (max)
        suffix[0] = 0;
    if (!zv_file_name(path, name, sizeof name) || !(dot = strrchr(name, '.')) || !max)
        return 0;
    for (dot++; dot[n] && n < max - 1; n++)
        suffix[n] = dot[n];
    suffix[n] = 0;
    return n;
}

// `name` must have room for bn_max + sf_max bytes. The counts from zv_encode_to_utf8 are treated
// as including the terminator: base "abc" gives 4, ".txt" gives 5, and the result is 4 + 4 = 8 for
// "abc.txt".
zv_s32_t zv_file_name_to_utf8(const char* path, char* name, zv_s32_t bn_max, zv_s32_t sf_max)
{
    char base[256];
    char suffix[16];
    zv_s32_t n;

    ZV_ASSERT(path && name && bn_max > 0);
    zv_file_name_no_suffix(path, base, sizeof base);
    // With a suffix to follow, the base gets one byte more, because its terminator will be
    // overwritten by the dot.
    n = zv_encode_to_utf8(name, base, (zv_u32_t)(bn_max + (sf_max ? 1 : 0)));
    // The suffix is written from slot 1 on, limited to 15 bytes with its terminator, which leaves
    // slot 0 of the 16 for the dot.
    if (n > 0 && sf_max && zv_file_suffix(path, suffix + 1, 15)) {
        // What is left counted from the base's terminator, the place where the dot goes. With
        // limits 10 and 5 and base "abc", n is 4 and the room is 15 - 3 = 12.
        zv_s32_t room = bn_max + sf_max - (n - 1);
        zv_s32_t m;

        suffix[0] = '.';
        // The base's terminator is overwritten so the two parts join; the suffix's own terminator
        // is counted once by adding m - 1.
        m = room > 0 ? zv_encode_to_utf8(name + n - 1, suffix, (zv_u32_t)room) : 0;
        if (m > 0)
            n += m - 1;
        else
            name[n - 1] = 0;
    }
    return n;
}

// Lives on zv_file_scan's stack. The one event record is refilled for each entry, so a handler has
// to copy whatever it wants to keep.
typedef struct scan_state {
    zv_event_file_scan e;
    zv_event_handler_t cb;
} scan_state;

static zv_bool_t scan_entry(zv_dirscan_data dat, void* arg)
{
    scan_state* s = (scan_state*)arg;

    s->e.path = (zv_str_t)dat.dir;
    s->e.name = (zv_str_t)dat.name;
    s->e.type = dat.type;
    // The handler's answer is passed straight back to zv_dirscan.
    return s->cb(&s->e.event);
}

zv_bool_t zv_file_scan(const char* path, zv_event_handler_t cb, void* arg, zv_device* dev)
{
    scan_state s;

    ZV_ASSERT(path && cb);
    zv_event_file_scan_init(&s.e, dev, (zv_str_t)path, NULL, ZV_FT_UNKNOWN, arg);
    s.cb = cb;
    return zv_dirscan(path, scan_entry, &s);
}

/* ---- Device engine ------------------------------------------------------ */

static int file_sys_flags(zv_u32_t flag)
{
    int sys = O_CLOEXEC;

    if (flag & ZV_FF_APPEND)
        sys |= O_APPEND;
    if (flag & ZV_FF_CREAT)
        sys |= O_CREAT;
    if (flag & ZV_FF_TRUNC)
        sys |= O_TRUNC;
    if (flag & ZV_FF_EXCL)
        sys |= O_EXCL;
    // ZV_FF_RDWR is 96, the sum of the read bit 32 and the write bit 64, so both must be tested
    // before either alone. A flag word with neither bit opens for writing only.
    if ((flag & ZV_FF_RDWR) == ZV_FF_RDWR)
        sys |= O_RDWR;
    else if (flag & ZV_FF_RDONLY)
        sys |= O_RDONLY;
    else
        sys |= O_WRONLY;
    return sys;
}

static zv_bool_t file_open_fd(zv_file* f, zv_u32_t flag)
{
    const char* path = zv_device_target(&f->device);

    f->fd = path ? open(path, file_sys_flags(flag), (mode_t)f->mode) : -1;
    if (f->fd < 0) {
        // errno is meaningful only if open was really called; a missing target is reported as
        // EINVAL instead.
        ZV_ERROR("open path(%s) error(%d)", path ? path : "(null)", path ? errno : EINVAL);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

static zv_bool_t file_engine_open(zv_device* dev, zv_s32_t flag)
{
    // The cast works because the device is the first member of zv_file; the other engine functions
    // rely on the same layout.
    zv_file* f = (zv_file*)dev;
    zv_bool_t ok;

    ZV_ENTER();
    // Opening over a live descriptor would lose its number and leak it.
    if (f->fd >= 0) {
        ZV_ERROR("please close file before");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    ok = file_open_fd(f, (zv_u32_t)flag);
    ZV_LEAVE();
    return ok;
}

static void file_engine_close(zv_device* dev)
{
    zv_file* f = (zv_file*)dev;

    if (f->fd < 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "the file was closed");
        return;
    }
    close(f->fd);
    // Every check for an open file here tests for a negative fd. Keeping the old number would let
    // later calls act on whatever file the system gives that number next.
    f->fd = -1;
}

zv_s64_t zv_file_seek(zv_file* f, zv_s64_t offset, int whence)
{
    off_t pos;

    ZV_ASSERT(f);
    if (f->fd < 0)
        return -1;
    // file_transfer calls this while already holding op_mtx, so the mutex has to be recursive;
    // with a plain one every addressed read or write would deadlock.
    pthread_mutex_lock(&f->device.op_mtx);
    pos = lseek(f->fd, (off_t)offset, whence);
    pthread_mutex_unlock(&f->device.op_mtx);
    if (pos < 0) {
        ZV_ERRNO(ZV_TRACE_EIO);
        return -1;
    }
    return (zv_s64_t)pos;
}

/* Seek and transfer stay one step for other users of op_mtx. */
static zv_s32_t file_transfer(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len, zv_bool_t writing)
{
    zv_file* f = (zv_file*)dev;
    ssize_t n;

    if (len < 0)
        return -1;
    pthread_mutex_lock(&dev->op_mtx);
    // Without `addr` the transfer goes on from the current position. On a file opened with
    // ZV_FF_APPEND the system still writes at the end, whatever position was set here.
    if (addr && zv_file_seek(f, *(zv_s64_t*)addr, SEEK_SET) < 0) {
        pthread_mutex_unlock(&dev->op_mtx);
        ZV_ERROR("seek(%lld) err", (long long)*(zv_s64_t*)addr);
        return -1;
    }
    n = writing ? write(f->fd, buf, (size_t)len) : read(f->fd, buf, (size_t)len);
    pthread_mutex_unlock(&dev->op_mtx);
    if (n < 0) {
        ZV_ERROR(writing ? "write err" : "read err");
        return -1;
    }
    // May be less than `len`, and 0 for a read at the end of the file; there is no retry as in
    // zv_xread.
    return (zv_s32_t)n;
}

static zv_s32_t file_engine_write(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return file_transfer(dev, addr, buf, len, ZV_TRUE);
}

static zv_s32_t file_engine_read(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return file_transfer(dev, addr, buf, len, ZV_FALSE);
}

/* Reopening after a move or resize must neither empty nor refuse the file
 * the device already had open. */
static zv_bool_t file_reopen(zv_file* f)
{
    // Flags 864 (read-write 96, create 256, truncate 512) become 352 here, which keeps the
    // contents. With ZV_FF_EXCL next to ZV_FF_CREAT, opening the existing file would fail.
    if (!file_open_fd(f, f->device.flag & ~(zv_u32_t)(ZV_FF_TRUNC | ZV_FF_EXCL))) {
        // The descriptor is gone for good at this point, so the device must no longer count as
        // open.
        zv_device_status_clear(&f->device, ZV_DS_OPENED);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

static zv_bool_t file_control_move(zv_file* f, const char* dst)
{
    zv_bool_t renamed;
    off_t pos;

    if (!dst || !zv_device_target(&f->device)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        return ZV_FALSE;
    }
    // With no descriptor to carry over, renaming the file and recording the new target is the
    // whole job.
    if (f->fd < 0) {
        if (!zv_file_move(zv_device_target(&f->device), dst))
            return ZV_FALSE;
        return zv_device_set_target(&f->device, dst);
    }
    pthread_mutex_lock(&f->device.op_mtx);
    // Taken before the close because a reopened file starts at 0. If the position cannot be read,
    // as on a FIFO, the move is given up with the descriptor still open.
    pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0) {
        pthread_mutex_unlock(&f->device.op_mtx);
        return ZV_FALSE;
    }
    close(f->fd);
    f->fd = -1;
    renamed = zv_file_move(zv_device_target(&f->device), dst);
    /* After a failed rename the file is reopened where it still is. */
    if (renamed && !zv_device_set_target(&f->device, dst))
        renamed = ZV_FALSE;
    if (!file_reopen(f)) {
        pthread_mutex_unlock(&f->device.op_mtx);
        return ZV_FALSE;
    }
    // The lock has been held since the position was read, so other users of op_mtx see neither the
    // closed descriptor nor the reset position.
    if (lseek(f->fd, pos, SEEK_SET) < 0)
        renamed = ZV_FALSE;
    pthread_mutex_unlock(&f->device.op_mtx);
    return renamed;
}

static zv_bool_t file_control_resize(zv_file* f, zv_u64_t size)
{
    const char* path = zv_device_target(&f->device);
    zv_bool_t ok;
    off_t pos;

    if (!path) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        return ZV_FALSE;
    }
    if (f->fd < 0)
        return zv_file_resize(path, size);
    pthread_mutex_lock(&f->device.op_mtx);
    pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0) {
        pthread_mutex_unlock(&f->device.op_mtx);
        return ZV_FALSE;
    }
    close(f->fd);
    f->fd = -1;
    // The file is reopened even if this fails, so a refused resize still leaves the device open;
    // `ok` carries the failure to the caller.
    ok = zv_file_resize(path, size);
    if (!file_reopen(f)) {
        pthread_mutex_unlock(&f->device.op_mtx);
        return ZV_FALSE;
    }
    // The old position is restored only if it lies inside the new size. From position 1000, a
    // resize to 4000 goes back to 1000, while a resize to 500 leaves the reopened file at 0.
    if ((zv_u64_t)pos < size && lseek(f->fd, pos, SEEK_SET) < 0)
        ok = ZV_FALSE;
    pthread_mutex_unlock(&f->device.op_mtx);
    return ok;
}

/* Checksums of an open file run from its position to the end; the position
 * is given back afterwards. */
static zv_bool_t file_control_sum(zv_file* f, void* out, zv_file_calc_t method)
{
    zv_bool_t ok;
    off_t pos;

    if (!out) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        return ZV_FALSE;
    }
    if (f->fd < 0)
        return zv_device_target(&f->device) ? zv_file_calc(out, zv_device_target(&f->device), method) : ZV_FALSE;
    pthread_mutex_lock(&f->device.op_mtx);
    pos = lseek(f->fd, 0, SEEK_CUR);
    // The full size is passed although reading starts at the position. For 5000 bytes and position
    // 1000, 4000 bytes are read and the next read meets the end, which fdsum accepts.
    ok = method(out, f->fd, __zv_file_size(f->fd));
    if (pos >= 0)
        lseek(f->fd, pos, SEEK_SET);
    pthread_mutex_unlock(&f->device.op_mtx);
    return ok;
}

static zv_bool_t file_control_code(zv_file* f, zv_s32_t type, zv_ptr_t param)
{
    zv_device* dev = &f->device;
    const char* path = zv_device_target(dev);

    switch (type) {
    case ZV_FCT_SCAN:
        // `param` is not examined here; it reaches the device's handler as the event's argument.
        return path ? zv_file_scan(path, dev->super.handler, param, dev) : ZV_FALSE;
    case ZV_FCT_MOVE:
        return file_control_move(f, (const char*)param);
    case ZV_FCT_COPY: {
        zv_bool_t ok;
        off_t pos;
        if (!param) {
            ZV_ERRNO(ZV_TRACE_EPARAM);
            return ZV_FALSE;
        }
        if (f->fd < 0)
            return path ? zv_file_copy(path, (const char*)param) : ZV_FALSE;
        pthread_mutex_lock(&dev->op_mtx);
        // zv_file_copy2 reads through this descriptor from its current position, so only the rest
        // of an open file is copied, and the position has to be saved and put back. A closed
        // device copies the whole file by path.
        pos = lseek(f->fd, 0, SEEK_CUR);
        ok = zv_file_copy2(f->fd, (const char*)param);
        if (pos >= 0)
            lseek(f->fd, pos, SEEK_SET);
        pthread_mutex_unlock(&dev->op_mtx);
        return ok;
    }
    case ZV_FCT_DELETE:
        // Removing a file that is still open would only drop its name, and the data would stay on
        // disk until the descriptor was closed.
        if (zv_device_is_opened(dev))
            zv_device_close(dev);
        return path ? zv_file_delete(path) : ZV_FALSE;
    case ZV_FCT_RESIZE:
        // The size travels in the pointer value itself, so it is limited to the width of a pointer
        // and a NULL param means size 0.
        return file_control_resize(f, ZV_PV(zv_u64_t, param));
    case ZV_FCT_SIZE: {
        zv_s64_t size;
        if (!param) {
            ZV_ERRNO(ZV_TRACE_EPARAM);
            return ZV_FALSE;
        }
        // An open file is measured by its descriptor, which stays right even if the path has
        // meanwhile come to name another file.
        size = f->fd >= 0 ? __zv_file_size(f->fd) : (path ? zv_file_size(path) : -1);
        if (size < 0)
            return ZV_FALSE;
        *(zv_u64_t*)param = (zv_u64_t)size;
        return ZV_TRUE;
    }
    case ZV_FCT_CRC16:
        return file_control_sum(f, param, __zv_file_calc_crc16);
    case ZV_FCT_CRC32:
        return file_control_sum(f, param, __zv_file_calc_crc32);
    // file_engine_control lets through only codes from ZV_FCT_SCAN up to below ZV_FCT_MAX, so 19
    // is the only one left here. A new code would need its own case or it would end up as an MD5
    // request.
    default: /* ZV_FCT_MD5 */
        return file_control_sum(f, param, __zv_file_calc_md5);
    }
}

static zv_bool_t file_engine_control(zv_device* dev, zv_s32_t type, zv_ptr_t param)
{
    zv_file* f = (zv_file*)dev;
    zv_bool_t ok;

    switch (type) {
    case ZV_FCT_SET_MODE:
        // Takes effect at the next open that creates the file; an existing file is not changed.
        f->mode = ZV_PV(zv_u32_t, param);
        return ZV_TRUE;
    case ZV_FCT_MODE:
        if (!param)
            return zv_device_control_fail(dev);
        *(zv_u32_t*)param = f->mode;
        return ZV_TRUE;
    default:
        // Out-of-range codes return plain false without zv_device_control_fail, unlike the codes
        // handled here that fail.
        if (type < ZV_FCT_SCAN || type >= ZV_FCT_MAX)
            return ZV_FALSE; /* the base's */
        ZV_ENTER();
        ok = file_control_code(f, type, param);
        ZV_LEAVE();
        return ok ? ZV_TRUE : zv_device_control_fail(dev);
    }
}

const zv_device_engine zv_file_engine = {
    file_engine_control, file_engine_open, file_engine_close, file_engine_write, file_engine_read,
};

/* ---- Type record -------------------------------------------------------- */

static zv_bool_t file_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__device_param_engine - 1, ZV_P(&zv_file_engine), -1);
    zv_type_param_set(param, zv__device_param_flag - 1, ZV_P(ZV_FF_RDWR), -1);
    // The enumerators start one above their begin mark and the slots count from 0, hence the - 1.
    // The mode thus lands in slot zv__device_param__total, right behind the parent's parameters.
    zv_type_param_set(param, zv__file_param_mode - 1, ZV_P(FILE_NEW_MODE), -1);
    return ZV_TRUE;
}

static zv_bool_t file_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_file* f = (zv_file*)object;

    // 0 is a valid descriptor, so a zeroed field would look like an open file and the first open
    // would be refused.
    f->fd = -1;
    f->mode = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__file_param_mode - 1));
    f->reserved = 0;
    return ZV_TRUE;
}

const zv_type zv__file = {
    "file",
    zv__file_parent_get,
    file_construct,
    NULL,
    file_construct_param,
    zv__file_param__count,
    zv__file_param__total,
    sizeof(zv_file),
};
