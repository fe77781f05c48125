/* File operations and path utilities of the HMI. */
#include "fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "zv_dir.h"
#include "zv_file.h"
#include "zv_trace.h"
#include "zv_type.h"

// Wraps POSIX calls and zv helpers to measure, load and save files, count directory entries and
// join, split or compare paths. The load, save and alloc functions open and close their own
// descriptor within one call, so no file state outlives them. Directory counts travel through the
// scan callbacks in an int array supplied by the caller. The parent and name functions both rest
// on fs_path_last_node, and the recursive count builds its paths with fs_path_full.
long long fs_statfs_freesize(const char*) { return 104857600LL; }

int fs_stat_size(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    // Capped because st_size can be wider than int: 3221225472 bytes would otherwise wrap to a
    // negative number and look like a failure.
    return st.st_size > INT32_MAX ? INT32_MAX : (int)st.st_size;
}

int fs_fstat_size(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    return st.st_size > INT32_MAX ? INT32_MAX : (int)st.st_size;
}

int fs_file_load(const char* path, off_t offset, void* buf, int32_t len)
{
    if (!path || !buf || len < 0)
        return -1;
    // Without O_NONBLOCK a pipe at path would hold the caller until a
    // writer came; a regular file reads the same either way.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int n = 0;
    // A pipe opens but cannot seek, so n stays 0: nothing loaded, as distinct from the -1 of a
    // failed open.
    if (lseek(fd, offset, SEEK_SET) != (off_t)-1)
        n = (int)zv_xread(fd, buf, (zv_u32_t)len, 16);
    close(fd);
    return n;
}

int fs_file_save(const char* path, off_t offset, const void* buf, int32_t len)
{
    // A null buf is accepted with len 0, which leaves an empty file.
    if (!path || (!buf && len > 0) || len < 0)
        return -1;
    // 0666 under the umask: these are data files, not programs.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    int done = 0;
    if (lseek(fd, offset, SEEK_SET) != (off_t)-1) {
        const char* p = static_cast<const char*>(buf);
        // write may take fewer bytes than asked: if 60 of 100 go out, the next pass asks for the
        // remaining 40. The result is the count written, so a caller detects a short save by
        // comparing it with len.
        while (done < len) {
            ssize_t w = write(fd, p + done, (size_t)(len - done));
            if (w <= 0)
                break;
            done += (int)w;
        }
    }
    close(fd);
    return done;
}

bool fs_file_revert(const char*) { return true; }

// The caller owns the returned buffer and releases it with fs_file_free. *len is set only on
// success, and no terminator is added to the data.
void* fs_file_alloc(const char* path, int32_t* len)
{
    if (!path || !len)
        return nullptr;
    // Non-blocking so that a pipe reaches the regular-file check below.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // st_size gives the amount to read only for a regular file, and the upper limit keeps the cast
    // to int32_t from wrapping.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
        close(fd);
        return nullptr;
    }
    int32_t size = (int32_t)st.st_size;
    // malloc(0) may return null, which would pass for a failure, so an empty file gets a one-byte
    // block.
    void* buf = malloc(size ? (size_t)size : 1);
    if (!buf) {
        close(fd);
        return nullptr;
    }
    *len = (int32_t)zv_xread(fd, buf, (zv_u32_t)size, 16);
    close(fd);
    return buf;
}

void fs_file_free(void* ptr) { free(ptr); }

// Shared body of both scan handlers. counts[0] gathers non-directories and counts[1] directories;
// they are only incremented, so the caller must zero them first. For a directory holding a.txt and
// sub/b.txt the result is 1 and 1, or 2 and 1 when total is set.
static zv_bool_t count_entry(zv_event* e, bool total)
{
    if (!e || e->type != ZV_ET_FILE_SCAN)
        return zv_object_event_handler(e);
    auto* fe = reinterpret_cast<zv_event_file_scan*>(e);
    int* counts = static_cast<int*>(fe->arg);
    if (!counts || !fe->name)
        return ZV_TRUE;
    if (fe->type != ZV_FT_DIR) {
        counts[0]++;
        if (total)
            zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_INFO, "fs_get_total_count_scan_handler", "%s/%s",
                            fe->path ? fe->path : "", fe->name);
        return ZV_TRUE;
    }
    // Entering "." would scan the same directory again without end, and ".." would climb out of
    // the tree.
    if (!strcmp(fe->name, ".") || !strcmp(fe->name, ".."))
        return ZV_TRUE;
    counts[1]++;
    if (!total)
        return ZV_TRUE;
    // The joined path grows with the tree; no fixed buffer.
    std::string full(fe->path ? fe->path : "");
    // The 2 covers a separator and the terminator: "a/b" and "c" need 3 + 1 + 2 = 6 bytes for
    // "a/b/c".
    full.resize(full.size() + strlen(fe->name) + 2);
    fs_path_full(&full[0], fe->path ? fe->path : "", fe->name);
    // Drops the unused tail, so that the string's size matches the path.
    full.resize(strlen(full.c_str()));
    zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_INFO, "fs_get_total_count_scan_handler", "[DIR]%s",
                    full.c_str());
    struct stat st;
    // lstat is needed here, since stat follows the link and would never report S_ISLNK.
    if (lstat(full.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return ZV_TRUE; // a link to a directory is counted, not entered (no loops)
    return zv_file_scan(full.c_str(), fs_get_total_count_scan_handler, counts, nullptr);
}

zv_bool_t fs_get_count_scan_handler(zv_event* e) { return count_entry(e, false); }
zv_bool_t fs_get_total_count_scan_handler(zv_event* e) { return count_entry(e, true); }

static bool is_sep(char c) { return c == '/' || c == '\\'; }

// Flattens a path into one name: "C:\a/b" becomes "C;$a$b$". A path that is too long keeps its
// end: with max 6 only "\a/b" is used, giving "$a$b$".
char* fs_path2name(char* dst, const char* path, int max)
{
    if (!dst || max <= 0)
        return dst;
    if (!path) {
        dst[0] = 0;
        return dst;
    }
    size_t plen = strlen(path);
    const char* src = path;
    // Room for the characters, a closing "$" and the terminator within max.
    size_t room = max >= 2 ? (size_t)max - 2 : 0;
    if (plen > room)
        src = path + (plen - room);
    size_t n = 0;
    for (; *src && n < room; ++src) {
        char c = *src;
        dst[n++] = c == ':' ? ';' : is_sep(c) ? '$' : c;
    }
    if ((n == 0 || dst[n - 1] != '$') && n + 2 <= (size_t)max)
        dst[n++] = '$';
    dst[n] = 0;
    char* p;
    // Removes "." elements, so "a$.$b$" becomes "a$b$". It repeats because one removal can expose
    // another: "$.$.$" turns into "$.$", then "$".
    while ((p = strstr(dst, "$.$")) != nullptr)
        memmove(p + 1, p + 3, strlen(p + 3) + 1);
    return dst;
}

char* fs_logic2path(char* out, int out_max, const char* path, const char* /*data_prefix*/, const char* root_prefix)
{
    if (!out || out_max <= 0 || !path || !root_prefix || !*root_prefix)
        return nullptr;
    // A ".." element would lead out of the root.
    for (const char* p = path; *p;) {
        // Compares whole elements, split at either kind of slash: "a/../b" is refused, while
        // "a..b" passes.
        const char* e = p;
        while (*e && !is_sep(*e))
            ++e;
        if (e - p == 2 && p[0] == '.' && p[1] == '.')
            return nullptr;
        p = *e ? e + 1 : e;
    }
    if (*path == '/')
        ++path;
    // Counts a separator and the terminator: "/data" with "x/y" needs 5 + 3 + 2 = 10.
    size_t need = strlen(root_prefix) + strlen(path) + 2;
    if (need > (size_t)out_max)
        return nullptr;
    zv_file_path_catenate(root_prefix, path, out, out_max);
    return out;
}

// Joins with one separator whether dir, fn, both or neither brings it: "a/" and "/b" give "a/b".
// dst needs room for both lengths plus 2. It may be dir itself, but must not overlap fn.
char* fs_path_full(char* dst, const char* dir, const char* fn)
{
    size_t dl = strlen(dir);
    bool dsep = dl > 0 && is_sep(dir[dl - 1]), fsep = is_sep(fn[0]);
    memmove(dst, dir, dl);
    if (dsep && fsep) {
        strcpy(dst + dl, fn + 1);
    } else if (!dsep && !fsep) {
        dst[dl] = '/';
        strcpy(dst + dl + 1, fn);
    } else {
        strcpy(dst + dl, fn);
    }
    return dst;
}

// One trailing separator is ignored: "a/b/" gives length 3 and position 1. Without a separator
// left, position is -1 and the result false, as for "/" or an empty path.
bool fs_path_last_node(const char* path, int* length, int* position)
{
    int len = (int)strlen(path);
    if (len > 0 && is_sep(path[len - 1]))
        --len;
    int pos = -1;
    for (int i = len - 1; i >= 0; --i)
        if (is_sep(path[i])) {
            pos = i;
            break;
        }
    if (length)
        *length = len;
    if (position)
        *position = pos;
    return pos >= 0;
}

char* fs_path_parent(char* dst, const char* path)
{
    int len = 0, pos = -1;
    fs_path_last_node(path, &len, &pos);
    // Cuts at the last separator, so "/a/b/" gives "/a"; a path without one is copied whole.
    int n = pos >= 0 ? pos : len;
    memmove(dst, path, (size_t)n);
    dst[n] = 0;
    return dst;
}

char* fs_path_name(char* dst, const char* path)
{
    int len = 0, pos = -1;
    fs_path_last_node(path, &len, &pos);
    // With position -1 the copy starts at index 0, so a bare name comes back unchanged.
    int n = len - (pos + 1);
    memmove(dst, path + pos + 1, (size_t)n);
    dst[n] = 0;
    return dst;
}

bool fs_path_is_same(const char* p1, const char* p2)
{
    // The first-character test also keeps an empty path from matching "/", which the
    // trailing-slash rule below would accept.
    if (!p1 || !p2 || p1[0] != p2[0])
        return false;
    while (*p1 && *p1 == *p2) {
        ++p1;
        ++p2;
    }
    if (!*p1 && !*p2)
        return true;
    // One path may have a single extra "/" at its end: "a/b" equals "a/b/" but not "a/bc".
    if (!*p1)
        return !strcmp(p2, "/");
    if (!*p2)
        return !strcmp(p1, "/");
    return false;
}
