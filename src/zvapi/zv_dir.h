/* Directories: creating a directory with its missing parents, listing a
 * directory through a callback, and zv_dir, a path object that carries a
 * listing filter, wanted entry kinds and a sort order for its users. */
#ifndef ZV_DIR_H
#define ZV_DIR_H

#include "zv_path.h"

ZV_BEGIN_DECLS

/* Kind of a directory entry or path (shared with the file utilities). The
 * enum tag is zv_file_type; the typedef carries _t so that the file
 * utilities can name their query function zv_file_type. */
typedef enum zv_file_type {
    ZV_FT_UNKNOWN = 0,
    ZV_FT_REG = 1,
    ZV_FT_DIR = 2,
    ZV_FT_FIFO = 3,
    ZV_FT_SOCK = 4,
    ZV_FT_CHR = 5,
    ZV_FT_BLK = 6,
    ZV_FT_LNK = 7
} zv_file_type_t;

typedef enum zv_dir_item_type {
    ZV_DIR_ITEM_TYPE_NONE = 0,
    ZV_DIR_ITEM_TYPE_UNKNOWN = 1,
    ZV_DIR_ITEM_TYPE_REG = 2,
    ZV_DIR_ITEM_TYPE_DIR = 4,
    ZV_DIR_ITEM_TYPE_FIFO = 8,
    ZV_DIR_ITEM_TYPE_SOCK = 16,
    ZV_DIR_ITEM_TYPE_CHR = 32,
    ZV_DIR_ITEM_TYPE_BLK = 64,
    ZV_DIR_ITEM_TYPE_LNK = 128
} zv_dir_item_type;

typedef enum zv_dir_item_sort {
    ZV_DIR_ITEM_SORT_NONE = 0,
    ZV_DIR_ITEM_SORT_NAME = 1,
    ZV_DIR_ITEM_SORT_TIME = 2,
    ZV_DIR_ITEM_SORT_SIZE = 4,
    ZV_DIR_ITEM_SORT_TYPE = 8,
    ZV_DIR_ITEM_SORT_DIRS_FIRST = 16,
    ZV_DIR_ITEM_SORT_DIRS_LAST = 32
} zv_dir_item_sort;

/* One listed entry; the texts are borrowed for the duration of the call. */
typedef struct zv_dirscan_data {
    const char* dir;  /* the directory as passed to zv_dirscan */
    const char* name; /* the entry's name */
    zv_file_type_t type;
} zv_dirscan_data;

/* Returning false stops the listing. */
typedef zv_bool_t (*zv_dirscan_cb_t)(zv_dirscan_data dat, void* arg);

/* Creates `path` and every missing parent. 0 on success (also when the whole
 * tree exists), else -1 with errno set: the failing system call's error,
 * ENAMETOOLONG for a path of ZV_PATH_MAX characters or more, ENOTDIR when
 * `path` exists but is not a directory. Directories get mode 0777 before the
 * umask; `mode` is accepted and not used. */
ZVAPI_EXPORT zv_s32_t zv_mkdirpar(const char* path, zv_s32_t mode);
/* Lists `path` in the system's order, "." and ".." included, calling `cb`
 * for each entry until it returns false. Directories (also through a
 * symbolic link) come as ZV_FT_DIR, devices as ZV_FT_CHR, everything else as
 * ZV_FT_REG. Entry names are the system's bytes, unchanged. Returns the last
 * answer of `cb` (true for no entries); false with a trace when `path`
 * cannot be opened. */
ZVAPI_EXPORT zv_bool_t zv_dirscan(const char* path, zv_dirscan_cb_t cb, void* arg);

/* No operation of the runtime reads filter, type_filter or sort_flag: they
 * are settings that the users of a directory object fill and interpret. */
typedef struct zv_dir {
    zv_path super;
    zv_string* filter;     /* name pattern, owned; NULL when none */
    zv_u32_t type_filter;  /* zv_dir_item_type bits */
    zv_u32_t sort_flag;    /* zv_dir_item_sort bits */
} zv_dir;

enum zv__dir_param {
    zv__dir_param__begin = zv__path_param__total,
    zv__dir_param__end,
    zv__dir_param__count = zv__dir_param__end - zv__dir_param__begin - 1,
    zv__dir_param__total = zv__dir_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__dir;

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_dir* zv_dir_new(const char* data)
{
    return (zv_dir*)zv_type_cast2(zv_type_new(&zv__dir, zv__string_param_data, ZV_P(data), 0), &zv__dir,
                                  "zv_dir_new", __FILE__, __LINE__);
}

static inline zv_bool_t zv_dir_init(zv_dir* dir, const char* data)
{
    zv_bool_t ok = zv_type_init(dir, &zv__dir, zv__string_param_data, ZV_P(data), 0);
    zv_type_cast2(dir, &zv__dir, "zv_dir_init", __FILE__, __LINE__);
    return ok;
}

ZV_END_DECLS

#endif
