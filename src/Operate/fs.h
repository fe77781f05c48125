/* Small file operations and path utilities of the HMI. */
#ifndef HMI_FS_H
#define HMI_FS_H

#include <stdint.h>
#include <sys/types.h>

#include "zv_base.h"
#include "zv_event.h"

ZV_BEGIN_DECLS

ZVAPI_EXPORT long long fs_statfs_freesize(const char* path);
ZVAPI_EXPORT int fs_stat_size(const char* path);
ZVAPI_EXPORT int fs_fstat_size(int fd);
ZVAPI_EXPORT int fs_file_load(const char* path, off_t offset, void* buf, int32_t len);
ZVAPI_EXPORT int fs_file_save(const char* path, off_t offset, const void* buf, int32_t len);
ZVAPI_EXPORT bool fs_file_revert(const char* path);
ZVAPI_EXPORT void* fs_file_alloc(const char* path, int32_t* len);
ZVAPI_EXPORT void fs_file_free(void* ptr);
/* Directory-scan handlers; arg points at two ints: files, then directories. */
ZVAPI_EXPORT zv_bool_t fs_get_count_scan_handler(zv_event* e);
ZVAPI_EXPORT zv_bool_t fs_get_total_count_scan_handler(zv_event* e);
/* Writes at most `max` bytes, the terminator included. */
ZVAPI_EXPORT char* fs_path2name(char* dst, const char* path, int max);
/* root_prefix + path (one leading "/" of path dropped); null for a path
 * holding a ".." element or one that does not fit out_max. */
ZVAPI_EXPORT char* fs_logic2path(char* out, int out_max, const char* path, const char* data_prefix,
                                 const char* root_prefix);
ZVAPI_EXPORT char* fs_path_full(char* dst, const char* dir, const char* fn);
ZVAPI_EXPORT bool fs_path_last_node(const char* path, int* length, int* position);
/* Both write a terminator after what they copy. */
ZVAPI_EXPORT char* fs_path_parent(char* dst, const char* path);
ZVAPI_EXPORT char* fs_path_name(char* dst, const char* path);
ZVAPI_EXPORT bool fs_path_is_same(const char* p1, const char* p2);

ZV_END_DECLS

#endif
