/* File device and file utilities.
 *
 * zv_file is the device kind for a file on disk: the target is the path, the
 * open flags map onto the system's file modes, reads and writes may carry an
 * absolute 64-bit position (a zv_s64_t* as `addr`), and control codes move,
 * copy, delete, resize, measure, checksum and list the file or directory.
 *
 * Beside it stand plain functions on descriptors and paths: retrying raw
 * reads and writes, whole-file load and save, chunked reading with
 * callbacks, CRC-16/CRC-32/MD5 of files, a copy that rewrites only differing
 * blocks, path and file-name functions, and the directory listing by events.
 * Paths are byte strings in the local code page; both '/' and '\' separate
 * components. Every descriptor opened here is close-on-exec. Sources are
 * opened without waiting for a writer, so a FIFO without one reads as an
 * empty file. */
#ifndef ZV_FILE_H
#define ZV_FILE_H

#include <time.h>

#include "zv_device.h"
#include "zv_dir.h"

ZV_BEGIN_DECLS

typedef struct zv_file {
    zv_device device;
    int fd;         /* -1 when closed */
    zv_u32_t mode;  /* permission bits of a file the device creates */
    zv_u32_t reserved;
} zv_file;

enum zv__file_param {
    zv__file_param__begin = zv__device_param__total,
    zv__file_param_mode, /* default 0666, the umask applies */
    zv__file_param__end,
    zv__file_param__count = zv__file_param__end - zv__file_param__begin - 1,
    zv__file_param__total = zv__file_param__end - 1
};

typedef enum zv_file_flag {
    ZV_FF_RDONLY = 32,
    ZV_FF_WRONLY = 64,
    ZV_FF_RDWR = 96,
    ZV_FF_APPEND = 128,
    ZV_FF_CREAT = 256,
    ZV_FF_TRUNC = 512,
    ZV_FF_EXCL = 1024,
    ZV_FF_TEXT = 2048, /* accepted, no effect (as the following) */
    ZV_FF_BINARY = 4096,
    ZV_FF_RAW = 8192,
    ZV_FF_TEMPORARY = 16384,
    ZV_FF_NOINHERIT = 32768,
    ZV_FF_SEQUENTIAL = 0x10000,
    ZV_FF_RANDOM = 0x20000,
    ZV_FF_MASK_FILE = 0x3ffe0,
    ZV_FF_MAX = 0x40000
} zv_file_flag;

typedef enum zv_file_control_type {
    ZV_FCT_SET_MODE = 9, /* the mode itself */
    ZV_FCT_MODE = 10,    /* zv_u32_t* */
    ZV_FCT_SCAN = 11,    /* caller's pointer: events to the device's handler */
    ZV_FCT_MOVE = 12,    /* new path */
    ZV_FCT_COPY = 13,    /* destination path */
    ZV_FCT_DELETE = 14,
    ZV_FCT_RESIZE = 15,  /* the new size itself (pointer-sized) */
    ZV_FCT_SIZE = 16,    /* zv_u64_t* */
    ZV_FCT_CRC16 = 17,   /* zv_u16_t* */
    ZV_FCT_CRC32 = 18,   /* zv_u32_t* */
    ZV_FCT_MD5 = 19,     /* 16 bytes */
    ZV_FCT_MAX = 20
} zv_file_control_type;

ZVAPI_EXPORT extern const zv_type zv__file;
ZVAPI_EXPORT extern const zv_device_engine zv_file_engine;

/* The new position, or -1. Takes the device's op_mtx. */
ZVAPI_EXPORT zv_s64_t zv_file_seek(zv_file* f, zv_s64_t offset, int whence);

/* ---- Descriptor I/O ----------------------------------------------------- */

/* At most `attempt_max` system calls (a failure or the end of the file
 * counts as one); returns the bytes moved, less than `len` when the attempts
 * ran out. */
ZVAPI_EXPORT zv_u32_t zv_xread(int fd, void* buf, zv_u32_t len, zv_u32_t attempt_max);
ZVAPI_EXPORT zv_u32_t zv_xwrite(int fd, const void* buf, zv_u32_t len, zv_u32_t attempt_max);

/* State handed to chunk callbacks. */
typedef struct zv_filread_data {
    zv_u8_t buf[4096];
    zv_s16_t len;          /* bytes of the chunk in buf */
    zv_s16_t mode;         /* the file's mode bits */
    zv_u64_t size;         /* file size */
    zv_u64_t pos;          /* bytes already handed to the callback */
    zv_u32_t per_read_max; /* 4096, or 1024 for the "2" variants */
} zv_filread_data;

/* False stops the read. */
typedef zv_bool_t (*zv_filread_cb_t)(zv_filread_data* dat, void* arg);

ZVAPI_EXPORT zv_bool_t __zv_ffilread(int fd, zv_filread_data* dat, zv_filread_cb_t cb, void* arg);
ZVAPI_EXPORT zv_bool_t zv_ffilread(int fd, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg);
ZVAPI_EXPORT zv_bool_t zv_ffilread2(int fd, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg);
ZVAPI_EXPORT zv_bool_t zv_filread(const char* path, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg);
ZVAPI_EXPORT zv_bool_t zv_filread2(const char* path, zv_filread_cb_t init, zv_filread_cb_t proc, void* arg);

/* ---- Whole files -------------------------------------------------------- */

/* A new heap buffer holding the file (caller frees); `len` (may be NULL)
 * receives the size. NULL on failure. */
ZVAPI_EXPORT zv_u8_t* zv_load(const char* src, zv_u64_t* len);
ZVAPI_EXPORT zv_bool_t zv_save(const char* dst, const void* buf, zv_u32_t size, zv_u16_t mode);
ZVAPI_EXPORT zv_bool_t zv_copy(const char* src, const char* dst);
ZVAPI_EXPORT zv_bool_t zv_filcrc16(const char* path, zv_u16_t* crc16);
ZVAPI_EXPORT zv_bool_t zv_filcrc32(const char* path, zv_u32_t* crc32);
ZVAPI_EXPORT zv_bool_t zv_filmd5(const char* path, zv_u8_t* md5);

/* Checksums over an open descriptor from its current position: `length`
 * bytes, to the end when negative. */
typedef zv_bool_t (*zv_file_calc_t)(void* ret, int fd, zv_s64_t length);
ZVAPI_EXPORT zv_bool_t __zv_file_calc_crc16(void* ret, int fd, zv_s64_t length);
ZVAPI_EXPORT zv_bool_t __zv_file_calc_crc32(void* ret, int fd, zv_s64_t length);
ZVAPI_EXPORT zv_bool_t __zv_file_calc_md5(void* ret, int fd, zv_s64_t length);
ZVAPI_EXPORT zv_bool_t zv_file_calc(void* ret, const char* path, zv_file_calc_t method);

/* The block-comparing copy: 512-byte blocks that already match are not
 * rewritten. The destination ends up holding exactly the source's bytes from
 * its current position on. New destinations get 0666 under the umask. */
ZVAPI_EXPORT zv_bool_t __zv_file_copy(int src_fd, int dst_fd);
ZVAPI_EXPORT zv_bool_t zv_file_copy2(int src_fd, const char* dst);
ZVAPI_EXPORT zv_bool_t zv_file_copy(const char* src, const char* dst);

ZVAPI_EXPORT zv_bool_t zv_file_move(const char* src, const char* dst);
ZVAPI_EXPORT zv_bool_t zv_file_delete(const char* path);
ZVAPI_EXPORT zv_bool_t zv_file_resize(const char* path, zv_u64_t size);
zv_bool_t zv_file_chmod(const char* path, int mode);

ZVAPI_EXPORT zv_bool_t zv_file_existed(const char* path);
ZVAPI_EXPORT zv_file_type_t zv_file_type(const char* path);
ZVAPI_EXPORT time_t zv_file_mtime(const char* path);
ZVAPI_EXPORT zv_s64_t zv_file_size(const char* path);
ZVAPI_EXPORT zv_s64_t __zv_file_size(int fd);
ZVAPI_EXPORT zv_bool_t zv_file_access(const char* path, int mode);

/* ---- Paths and names ---------------------------------------------------- */

ZVAPI_EXPORT zv_bool_t zv_is_separator(zv_u8_t ch);
/* Copies `path` into `buf` with every '\' turned into '/', at most max-1
 * characters, always terminated; returns `buf`. */
ZVAPI_EXPORT char* zv_format_path(char* buf, const char* path, zv_s32_t max);
ZVAPI_EXPORT char* zv_full_path(char* buf, const char* dir, const char* path, zv_s32_t max);
/* dir + '/' + name (one separator between), cut to max-1 characters and
 * always terminated; returns the length written. */
ZVAPI_EXPORT zv_u32_t zv_file_path_catenate(const char* dir, const char* name, char* buf, zv_s32_t max);
ZVAPI_EXPORT zv_u32_t zv_file_name(const char* path, char* name, zv_u32_t max);
ZVAPI_EXPORT zv_u32_t zv_file_name_remove_suffix(char* name, zv_u32_t nlen);
ZVAPI_EXPORT zv_u32_t zv_file_name_no_suffix(const char* path, char* name, zv_u32_t max);
ZVAPI_EXPORT zv_u32_t zv_file_suffix(const char* path, char* suffix, zv_u32_t max);
ZVAPI_EXPORT zv_s32_t zv_file_name_to_utf8(const char* path, char* name, zv_s32_t bn_max, zv_s32_t sf_max);

/* Lists `path`, one ZV_ET_FILE_SCAN event per entry ("." and ".."
 * included) to `cb` with object `dev` (may be NULL); the record and its
 * texts live only during the call. Returns cb's last answer (true for no
 * entries), false when the directory cannot be opened. */
ZVAPI_EXPORT zv_bool_t zv_file_scan(const char* path, zv_event_handler_t cb, void* arg, zv_device* dev);

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_file* zv_file_new(const char* path, zv_u32_t flag)
{
    return (zv_file*)zv_type_cast2(
        zv_type_new(&zv__file, zv__device_param_target, ZV_P(path), zv__device_param_flag, ZV_P(flag), 0), &zv__file,
        "zv_file_new", __FILE__, __LINE__);
}

ZV_END_DECLS

#endif
