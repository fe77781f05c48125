/* Plain path texts and the zv_path object. */
#include "zv_path.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "zv_trace.h"

static int is_sep(char c)
{
    return c == '/' || c == '\\';
}

/* Last separator of `path`, NULL when it has none. */
static const char* last_sep(const char* path)
{
    const char* found = NULL;
    for (; *path; path++) {
        if (is_sep(*path))
            found = path;
    }
    return found;
}

/* Last component: behind the last separator, the whole text without one. */
static const char* last_component(const char* path)
{
    const char* sep = last_sep(path);
    return sep ? sep + 1 : path;
}

char* zv_pathcat(char* path1, const char* path2)
{
    ZV_ASSERT(path1 && path2);
    size_t n = strlen(path1);
    /* Joining onto nothing keeps path2 as it is: dropping its separator
     * would turn an absolute path into a relative one. */
    if (n == 0) {
        memmove(path1, path2, strlen(path2) + 1);
        return path1;
    }
    if (is_sep(*path2))
        path2++;
    if (!is_sep(path1[n - 1]))
        path1[n++] = '/';
    memmove(path1 + n, path2, strlen(path2) + 1);
    return path1;
}

char* zv_pathpar(char* path)
{
    ZV_ASSERT(path);
    size_t n = strlen(path);
    if (n < 2)
        return NULL;
    /* Start at the character before the last: a trailing separator does not
     * count. */
    for (size_t i = n - 1; i-- > 0;) {
        if (is_sep(path[i])) {
            path[i == 0 ? 1 : i] = '\0';
            return path;
        }
    }
    return NULL;
}

const char* zv_pathsub(const char* path)
{
    ZV_ASSERT(path);
    size_t n = strlen(path);
    if (n < 2)
        return NULL;
    for (size_t i = n - 1; i-- > 0;) {
        if (is_sep(path[i]))
            return path + i + 1;
    }
    return NULL;
}

char* zv_pathnme(char* path)
{
    ZV_ASSERT(path);
    char* name = (char*)last_component(path);
    char* dot = strrchr(name, '.');
    if (dot)
        *dot = '\0';
    return name;
}

const char* zv_pathext(const char* path)
{
    ZV_ASSERT(path);
    const char* dot = strrchr(last_component(path), '.');
    return dot ? dot + 1 : NULL;
}

zv_bool_t zv_is_path_absolute(const char* path)
{
    ZV_ASSERT(path);
    return (path[0] == '/' || (path[0] && path[1] == ':')) ? ZV_TRUE : ZV_FALSE;
}

const char* zv_pathsubs(const char* path)
{
    ZV_ASSERT(path);
    while (*path && !is_sep(*path))
        path++;
    return *path ? path + 1 : path;
}

char* zv_pathabs2(char* path)
{
    ZV_ASSERT(path);
    ZV_ENTER();
    char* result = NULL;
    char cwd[ZV_PATH_MAX];
    size_t clen, plen;

    if (zv_is_path_absolute(path)) {
        result = path;
        goto out;
    }
    if (!getcwd(cwd, sizeof(cwd))) {
        ZV_ERRNO(ZV_TRACE_ERANGE);
        goto out;
    }
    clen = strlen(cwd);
    plen = strlen(path);
    /* Worst case: cwd, one separator, path, terminator. */
    if (clen + 1 + plen + 1 > ZV_PATH_MAX) {
        ZV_ERRNO(ZV_TRACE_ERANGE);
        goto out;
    }
    zv_pathcat(cwd, path);
    memcpy(path, cwd, strlen(cwd) + 1);
    result = path;
out:
    ZV_LEAVE();
    return result;
}

/* Resolves "." and ".." components in place, behind the root (everything up
 * to and including the first separator). Only whole components count: names
 * such as "a." or "b.." are left alone. A "." or ".." at the very end (no
 * separator behind it) is kept as it is. */
static void resolve_dots(char* path)
{
    const char* first = path;
    while (*first && !is_sep(*first))
        first++;
    if (!*first)
        return;
    size_t root_end = (size_t)(first - path) + 1;
    size_t i = root_end;

    while (path[i]) {
        if (path[i] == '.' && is_sep(path[i + 1])) {
            memmove(path + i, path + i + 2, strlen(path + i + 2) + 1);
            continue;
        }
        if (path[i] == '.' && path[i + 1] == '.' && is_sep(path[i + 2])) {
            /* Step back over the separators before "..", then over the
             * component they end. */
            size_t k = i;
            while (k > root_end && is_sep(path[k - 1]))
                k--;
            if (k == root_end) {
                /* Nothing left to remove: stay at the root. */
                memmove(path + i, path + i + 3, strlen(path + i + 3) + 1);
                continue;
            }
            while (k > root_end && !is_sep(path[k - 1]))
                k--;
            memmove(path + k, path + i + 3, strlen(path + i + 3) + 1);
            i = k;
            continue;
        }
        while (path[i] && !is_sep(path[i]))
            i++;
        if (path[i])
            i++;
    }
}

char* zv_pathabs(char* path)
{
    ZV_ASSERT(path);
    ZV_ENTER();
    char* result = zv_pathabs2(path);
    if (result)
        resolve_dots(path);
    ZV_LEAVE();
    return result;
}

/* ======================================================================== */
/* Path object                                                              */
/* ======================================================================== */

static const zv_type* zv__path_parent_get(void)
{
    return &zv__string;
}

static void path_free_components(zv_path* path)
{
    free(path->root);
    free(path->parent);
    free(path->name);
    free(path->basename);
    free(path->extension);
    path->root = path->parent = path->name = path->basename = path->extension = NULL;
}

/* Normal form of `text` in `work` (ZV_PATH_MAX bytes); false when it does
 * not fit. */
static zv_bool_t path_normal_form(char* work, const char* text)
{
    size_t len = strlen(text);
    if (len >= ZV_PATH_MAX)
        return ZV_FALSE;
    memcpy(work, text, len + 1);
    if (!zv_pathabs(work))
        return ZV_FALSE;
    for (char* p = work; *p; p++) {
        if (*p == '\\')
            *p = '/';
    }
    return ZV_TRUE;
}

char* zv_path_normalize(zv_path* path)
{
    ZV_ASSERT(path);
    ZV_ENTER();
    char* text = NULL;
    char* work = (char*)malloc(ZV_PATH_MAX);

    if (!work) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    if (!path_normal_form(work, zv_path_data(path))) {
        ZV_ERROR("path too long");
        goto out;
    }
    text = zv_string_set_data(&path->super, work);
out:
    free(work);
    ZV_LEAVE();
    return text;
}

char* zv_path_append(zv_path* path, const char* data)
{
    ZV_ASSERT(path && data);
    ZV_ENTER();
    char* text = NULL;
    char* joined = (char*)malloc(ZV_PATH_MAX);
    char* work = (char*)malloc(ZV_PATH_MAX);
    const char* cur = zv_path_data(path);

    if (!joined || !work) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    /* Two extra bytes: the separator and the terminator. */
    if (strlen(cur) + strlen(data) + 2 > ZV_PATH_MAX) {
        ZV_ERROR("path too long");
        goto out;
    }
    strcpy(joined, cur);
    zv_pathcat(joined, data);
    if (!path_normal_form(work, joined)) {
        ZV_ERROR("path too long");
        goto out;
    }
    text = zv_string_set_data(&path->super, work);
    if (text)
        zv_path_reset_status(path);
out:
    free(joined);
    free(work);
    ZV_LEAVE();
    return text;
}

static zv_bool_t zv_path_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_path* path = (zv_path*)object;
    ZV_ASSERT(path && param);
    ZV_ENTER();
    zv_bool_t ok = ZV_TRUE;

    path->root = path->parent = path->name = path->basename = path->extension = NULL;
    zv_path_reset_status(path);
    if (zv_string_size(&path->super) > 0 && !zv_path_normalize(path))
        ok = ZV_FALSE;
    ZV_LEAVE();
    return ok;
}

static void zv_path_destructor(zv_ptr_t object)
{
    zv_path* path = (zv_path*)object;
    ZV_ASSERT(path);
    path_free_components(path);
}

const zv_type zv__path = {
    "path",
    zv__path_parent_get,
    zv_path_constructor,
    zv_path_destructor,
    NULL,
    zv__path_param__count,
    zv__path_param__total,
    sizeof(zv_path),
};

/* Stores a new component text (a copy of len bytes of `from`, or NULL) in
 * *slot. False when memory runs out; the slot is then left as it was. */
static zv_bool_t set_component(char** slot, const char* from, size_t len)
{
    char* copy = NULL;
    if (from) {
        copy = zv_strndup(from, (zv_u32_t)len);
        if (!copy) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            return ZV_FALSE;
        }
    }
    free(*slot);
    *slot = copy;
    return ZV_TRUE;
}

char* zv_path_root(zv_path* path)
{
    ZV_ASSERT(path);
    if (!path->root_updated) {
        const char* text = zv_path_data(path);
        const char* slash = strchr(text, '/');
        size_t len = !slash ? strlen(text) : (slash == text ? 1 : (size_t)(slash - text));
        if (!set_component(&path->root, text, len))
            return NULL;
        path->root_updated = 1;
    }
    return path->root;
}

char* zv_path_parent(zv_path* path)
{
    ZV_ASSERT(path);
    if (!path->parent_updated) {
        const char* text = zv_path_data(path);
        const char* slash = strrchr(text, '/');
        zv_bool_t ok;
        if (!slash)
            ok = set_component(&path->parent, NULL, 0);
        else if (slash == text)
            ok = set_component(&path->parent, "/", 1); /* the parent of /a is the root */
        else
            ok = set_component(&path->parent, text, (size_t)(slash - text));
        if (!ok)
            return NULL;
        path->parent_updated = 1;
    }
    return path->parent;
}

char* zv_path_name(zv_path* path)
{
    ZV_ASSERT(path);
    if (!path->name_updated) {
        const char* text = zv_path_data(path);
        const char* slash = strrchr(text, '/');
        const char* name = slash ? slash + 1 : text;
        if (!set_component(&path->name, name, strlen(name)))
            return NULL;
        path->name_updated = 1;
    }
    return path->name;
}

char* zv_path_basename(zv_path* path)
{
    ZV_ASSERT(path);
    if (!path->basename_updated) {
        const char* name = zv_path_name(path);
        if (!name)
            return NULL;
        const char* dot = strrchr(name, '.');
        if (!set_component(&path->basename, name, dot ? (size_t)(dot - name) : strlen(name)))
            return NULL;
        path->basename_updated = 1;
    }
    return path->basename;
}

char* zv_path_extension(zv_path* path)
{
    ZV_ASSERT(path);
    if (!path->extension_updated) {
        const char* name = zv_path_name(path);
        if (!name)
            return NULL;
        const char* dot = strrchr(name, '.');
        if (!set_component(&path->extension, dot ? dot + 1 : NULL, dot ? strlen(dot + 1) : 0))
            return NULL;
        path->extension_updated = 1;
    }
    return path->extension;
}
