/* Directory creation, listing and the zv_dir object. */
#include "zv_dir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zv_trace.h"

// Creates directory trees, lists directories through a callback and defines the directory object's
// type record. The creator walks a private copy of the path and makes each missing prefix in turn;
// the scanner classifies each entry and hands it on until the callback refuses. Neither reads the
// settings held by the object, whose constructor and destructor only clear them and release the
// filter.
static int dir_is_sep(char c)
{
    return c == '/' || c == '\\';
}

/* Creates one level; a directory that appeared meanwhile is fine. */
static int make_one(const char* path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as one.
    if (stat(path, &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : (errno = ENOTDIR, -1);
    if (mkdir(path, 0777) == 0)
        return 0;
    if (errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    return -1;
}

zv_s32_t zv_mkdirpar(const char* path, zv_s32_t mode)
{
    ZV_ASSERT(path);
    (void)mode;
    ZV_ENTER();
    zv_s32_t ret = 0;
    char work[ZV_PATH_MAX];
    size_t len = strlen(path);
    char* p;

    // Equality is refused too, because the copy also needs room for the terminator.
    if (len >= sizeof(work)) {
        errno = ENAMETOOLONG;
        ret = -1;
        goto out;
    }
    memcpy(work, path, len + 1);
    p = work;
    // Skipping leading separators keeps the root from being cut to an empty name.
    while (dir_is_sep(*p))
        p++;
    for (; *p; p++) {
        // For "a\\b/c" the loop makes "a" and "a/b", and the call after it makes "a/b/c"; a
        // separator passed here is written back as a slash.
        if (!dir_is_sep(*p))
            continue;
        *p = '\0';
        /* An empty prefix comes from doubled separators; it exists. */
        if (access(work, F_OK) != 0 && (ret = make_one(work)) != 0)
            goto out;
        *p = '/';
    }
    ret = make_one(work);
out:
    ZV_LEAVE();
    return ret;
}

/* Kind of an entry: the directory entry's own type where the file system
 * gives one, else (and for links) the status of what it names. */
static zv_file_type_t entry_type(DIR* dir, const struct dirent* ent)
{
    unsigned char t = ent->d_type;
    if (t == DT_DIR)
        return ZV_FT_DIR;
    if (t == DT_CHR || t == DT_BLK)
        return ZV_FT_CHR;
    // Flag 0 below makes fstatat follow the link. A dangling link fails there and ends as
    // ZV_FT_REG.
    if (t == DT_LNK || t == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirfd(dir), ent->d_name, &st, 0) == 0) {
            if (S_ISDIR(st.st_mode))
                return ZV_FT_DIR;
            if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
                return ZV_FT_CHR;
        }
    }
    return ZV_FT_REG;
}

zv_bool_t zv_dirscan(const char* path, zv_dirscan_cb_t cb, void* arg)
{
    ZV_ASSERT(cb);
    ZV_ASSERT(path);
    ZV_ENTER();
    zv_bool_t answer = ZV_TRUE;
    DIR* dir = opendir(path);
    struct dirent* ent;

    if (!dir) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "open directory(%s) error", path);
        answer = ZV_FALSE;
        goto out;
    }
    while ((ent = readdir(dir)) != NULL) {
        zv_dirscan_data dat;
        dat.dir = path;
        dat.name = ent->d_name;
        dat.type = entry_type(dir, ent);
        // The name points into readdir's storage, so a callback that keeps it must copy it.
        answer = cb(dat, arg);
        if (!answer)
            break;
    }
    closedir(dir);
out:
    ZV_LEAVE();
    return answer;
}

/* ---- Directory object ---------------------------------------------------- */

static const zv_type* zv__dir_parent_get(void)
{
    return &zv__path;
}

static zv_bool_t zv_dir_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_dir* dir = (zv_dir*)object;
    ZV_ASSERT(dir && param);
    dir->filter = NULL;
    dir->type_filter = ZV_DIR_ITEM_TYPE_NONE;
    dir->sort_flag = ZV_DIR_ITEM_SORT_NONE;
    return ZV_TRUE;
}

static void zv_dir_destructor(zv_ptr_t object)
{
    zv_dir* dir = (zv_dir*)object;
    ZV_ASSERT(dir);
    // The filter must be an object that zv_type_delete can end, as the directory deletes whatever
    // is stored here.
    if (dir->filter) {
        zv_type_delete(dir->filter);
        dir->filter = NULL;
    }
}

// The type adds no parameters: with a parent total of 3, begin is 3 and end 4, giving a count of 0
// and a total of 3.
const zv_type zv__dir = {
    "dir",
    zv__dir_parent_get,
    zv_dir_constructor,
    zv_dir_destructor,
    NULL,
    zv__dir_param__count,
    zv__dir_param__total,
    sizeof(zv_dir),
};
