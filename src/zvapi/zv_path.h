/* Path handling: in-place functions on a caller's path text (join, parent,
 * last component, name, extension, absolute form with "." and ".."
 * resolved) and zv_path, a string object that always holds its path in
 * normalised absolute form with forward slashes and caches its components.
 *
 * Both '/' and '\' separate components on input. A path is absolute when it
 * begins with '/' or its second character is ':' (a drive letter), so POSIX
 * paths (/home/a/b) and drive-letter paths (D:/dir/file) both work. */
#ifndef ZV_PATH_H
#define ZV_PATH_H

#include "zv_string.h"

ZV_BEGIN_DECLS

/* Room of the work buffers, terminator included: the longest path that the
 * functions below handle is ZV_PATH_MAX - 1 characters. Longer results are
 * refused (NULL), never cut to a different name. */
#define ZV_PATH_MAX 4096

/* ---- Plain path texts --------------------------------------------------- */

/* Appends `path2` to `path1` with exactly one separator between them (one
 * leading separator of path2 is dropped unless path1 is empty). `path1` must
 * have room for the result. Returns path1. */
ZVAPI_EXPORT char* zv_pathcat(char* path1, const char* path2);
/* Cuts `path` in place to its parent (a trailing separator is ignored; a
 * separator at the start is kept alone). Returns path; NULL (text unchanged)
 * when there is no separator. */
ZVAPI_EXPORT char* zv_pathpar(char* path);
/* The last component (borrowed; a trailing separator is ignored when looking
 * for it); NULL when there is no separator. */
ZVAPI_EXPORT const char* zv_pathsub(const char* path);
/* The last component (the whole text without separators) cut in place at its
 * last ".": the name without extension (borrowed). */
ZVAPI_EXPORT char* zv_pathnme(char* path);
/* The text behind the last "." of the last component (borrowed); NULL when it
 * has no ".". */
ZVAPI_EXPORT const char* zv_pathext(const char* path);
ZVAPI_EXPORT zv_bool_t zv_is_path_absolute(const char* path);
/* The position behind the first separator (the end when there is none). */
ZVAPI_EXPORT const char* zv_pathsubs(const char* path);
/* Makes `path` absolute in place by putting a relative path behind the
 * current directory. `path` must have room for ZV_PATH_MAX bytes. Returns
 * path; NULL (text unchanged) when the current directory cannot be read or
 * the result would not fit. */
ZVAPI_EXPORT char* zv_pathabs2(char* path);
/* zv_pathabs2, then resolves every "." and ".." component that a separator
 * follows (a ".." at the root is dropped). Same room and failure as
 * zv_pathabs2. */
ZVAPI_EXPORT char* zv_pathabs(char* path);

static inline zv_bool_t zv_is_path_separator(const char* sym)
{
    return (*sym == '/' || *sym == '\\') ? ZV_TRUE : ZV_FALSE;
}

/* ---- Path object -------------------------------------------------------- */

/* The component texts are owned by the object, computed on first request and
 * valid until the next zv_path_append or the object's deletion. */
typedef struct zv_path {
    zv_string super;
    char* root;
    char* parent;
    char* name;
    char* basename;
    char* extension;
    zv_u32_t root_updated : 1;
    zv_u32_t parent_updated : 1;
    zv_u32_t name_updated : 1;
    zv_u32_t basename_updated : 1;
    zv_u32_t extension_updated : 1;
} zv_path;

/* No parameter of its own: the path text is the string's. */
enum zv__path_param {
    zv__path_param__begin = zv__string_param__total,
    zv__path_param__end,
    zv__path_param__count = zv__path_param__end - zv__path_param__begin - 1,
    zv__path_param__total = zv__path_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__path;

/* Normalises the text: absolute, "." and ".." resolved, '/' separators.
 * Returns the text (borrowed); NULL (text unchanged) when it cannot be made
 * absolute within ZV_PATH_MAX. */
ZVAPI_EXPORT char* zv_path_normalize(zv_path* path);
/* Appends one component path (one leading separator of `data` is dropped
 * unless the path is empty) and normalises. Returns the text; NULL with the
 * path unchanged on failure. */
ZVAPI_EXPORT char* zv_path_append(zv_path* path, const char* data);
/* Component texts (borrowed):
 * root: up to the first '/' ("/" for a path that begins with one);
 * parent: before the last '/' ("/" when that is the first character), NULL
 *   when there is no '/';
 * name: behind the last '/'; basename: name without its last "." and what
 * follows; extension: behind the last "." of name, NULL when it has none. */
ZVAPI_EXPORT char* zv_path_root(zv_path* path);
ZVAPI_EXPORT char* zv_path_parent(zv_path* path);
ZVAPI_EXPORT char* zv_path_name(zv_path* path);
ZVAPI_EXPORT char* zv_path_basename(zv_path* path);
ZVAPI_EXPORT char* zv_path_extension(zv_path* path);

/* Caller owns the result and ends it with zv_type_delete. NULL when the text
 * cannot be normalised. */
static inline zv_path* zv_path_new(const char* data)
{
    return (zv_path*)zv_type_cast2(zv_type_new(&zv__path, zv__string_param_data, ZV_P(data), 0), &zv__path,
                                   "zv_path_new", __FILE__, __LINE__);
}

static inline zv_bool_t zv_path_init(zv_path* path, const char* data)
{
    zv_bool_t ok = zv_type_init(path, &zv__path, zv__string_param_data, ZV_P(data), 0);
    zv_type_cast2(path, &zv__path, "zv_path_init", __FILE__, __LINE__);
    return ok;
}

static inline char* zv_path_data(const zv_path* path) { return zv_string_data(&path->super); }

static inline void zv_path_reset_status(zv_path* path)
{
    path->root_updated = 0;
    path->parent_updated = 0;
    path->name_updated = 0;
    path->basename_updated = 0;
    path->extension_updated = 0;
}

ZV_END_DECLS

#endif
