/* Text handling: functions on plain NUL-terminated byte strings (copies,
 * packed string sequences, in-place splitting and replacing, wildcard
 * comparison, trimming, multi-needle search) and zv_string, a growable text
 * object on the byte buffer whose content always ends with its terminator.
 * Texts are bytes in the local code page; character tests work on single
 * bytes. */
#ifndef ZV_STRING_H
#define ZV_STRING_H

#include <string.h>

#include "zv_buffer.h"
#include "zv_list.h"

ZV_BEGIN_DECLS

/* ---- Plain strings ------------------------------------------------------ */

/* Heap copy (caller frees), NULL when memory runs out. */
ZVAPI_EXPORT char* zv_strdup(const char* str);
/* Length of `str`, at most `n`. */
ZVAPI_EXPORT zv_u32_t zv_strnlen(const char* str, zv_u32_t n);
/* Heap copy of at most `n` characters, terminated (caller frees). */
ZVAPI_EXPORT char* zv_strndup(const char* str, zv_u32_t n);
/* Heap copy of `str` (caller frees); on success `old` (may be NULL) is freed,
 * on failure NULL is returned and `old` stays valid. */
ZVAPI_EXPORT char* zv_strredup(char* old, const char* str);
/* Copies `src` with its terminator into `dest`; returns the length. */
ZVAPI_EXPORT zv_u32_t __zv_strcpy2(char* dest, const char* src);
ZVAPI_EXPORT zv_u32_t zv_strcpy2(char* dest, const char* src);
/* Copies at most len - 1 characters and always terminates (nothing but the
 * terminator when len <= 1; nothing at all when len <= 0). Returns the number
 * of characters copied. */
ZVAPI_EXPORT zv_u32_t zv_strncpy3(char* dest, const char* src, zv_s32_t len);

/* Packed sequences: several NUL-terminated strings back to back. */
/* The string after `str` (borrowed, inside the same sequence). */
ZVAPI_EXPORT char* zv_strnxt(const char* str);
/* zv_strnxt applied `cnt` times (cnt > 0). */
ZVAPI_EXPORT char* zv_strnxts(const char* str, zv_s32_t cnt);
/* The string before `str`; a terminator must precede that previous string. */
ZVAPI_EXPORT char* zv_strpre(const char* str);

/* Splits `src` in place into a packed sequence: skips the first start - 1
 * occurrences of `find`, then overwrites further occurrences with NULs until
 * `count` pieces exist. Returns the number of pieces (1 when nothing was
 * split). */
ZVAPI_EXPORT zv_u32_t zv_strspli(char* src, const char* find, zv_s32_t start, zv_u32_t count);
/* New text with at most count - 1 occurrences of `find`, counted from the
 * start-th, replaced by `repl`. Caller frees; NULL when memory runs out. */
ZVAPI_EXPORT char* zv_strrepl(const char* src, const char* find, const char* repl, zv_s32_t start, zv_s32_t count);

/* Wildcard comparison: 0 when `str` matches `pattern` ('*' any run, '?' one
 * character), -1 otherwise. A '?' directly behind a '*' is taken into the
 * '*'. An empty text matches only an empty pattern or the single "*". */
ZVAPI_EXPORT zv_s32_t zv_strwildcmp(const char* str, const char* pattern);
/* The same, letters compared ignoring case. */
ZVAPI_EXPORT zv_s32_t zv_strcasewildcmp(const char* str, const char* pattern);

/* The last `len` characters (borrowed); the whole text when `len` is negative
 * or not below the length. */
ZVAPI_EXPORT char* zv_right(const char* str, zv_s32_t len);
/* Cuts trailing spaces in place; returns `str`. */
ZVAPI_EXPORT char* zv_rtrim(char* str);
/* The first character that is not a space (borrowed). */
ZVAPI_EXPORT char* zv_ltrim(const char* str);
/* Both of the above. */
ZVAPI_EXPORT char* zv_trim(char* str);
/* When `haystack` begins with `needle`: the position behind that prefix
 * (borrowed); else NULL. */
ZVAPI_EXPORT char* zv_lstrstr(const char* haystack, const char* needle);
/* The first position in `haystack` where one of the first *count_or_index
 * needles begins (tried in array order at each position); stores that
 * needle's index in *count_or_index. NULL when none occurs. */
ZVAPI_EXPORT char* zv_strstrs(const char* haystack, const char** needles, zv_u32_t* count_or_index);
/* The same search, skipping stretches enclosed by the exclusion pairs
 * (exclude_begin[i] .. exclude_end[i]); pairs may nest. */
ZVAPI_EXPORT char* zv_strstrs_ex(const char* haystack, const char** needles, zv_u32_t* count_or_index,
                                 const char** exclude_begin, const char** exclude_end, zv_u32_t exclude_count);

/* The standard library's forms, under the runtime's names. */
static inline size_t zv_strlen(const char* s) { return strlen(s); }
static inline int zv_strcmp(const char* a, const char* b) { return strcmp(a, b); }
static inline char* zv_strstr(const char* h, const char* n) { return (char*)strstr(h, n); }
static inline char* zv_strcat(char* d, const char* s) { return strcat(d, s); }
static inline char* zv_strcpy(char* d, const char* s) { return strcpy(d, s); }
static inline char* zv_strchr(const char* s, int c) { return (char*)strchr(s, c); }
static inline char* zv_strpbrk(const char* s, const char* a) { return (char*)strpbrk(s, a); }

/* ---- String object ------------------------------------------------------ */

/* The buffer holds the text and its terminator (buffer size = length + 1).
 * `list` holds the pieces of the last split: pointer-sized entries, each a
 * char* into the buffer's memory, valid until the string changes. The string
 * owns the list. */
typedef struct zv_string {
    zv_buffer super;
    zv_list* list;
} zv_string;

enum zv__string_param {
    zv__string_param__begin = zv__buffer_param__total,
    zv__string_param_data,
    zv__string_param__end,
    zv__string_param__count = zv__string_param__end - zv__string_param__begin - 1,
    zv__string_param__total = zv__string_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__string;

/* s32 find(str, data, pos, size, find_size): start index of a match found
 * from index `pos` within `size` characters, or -1; *find_size receives the
 * matched length. */
typedef zv_s32_t (*zv_string_find_t)(struct zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                     zv_u32_t* find_size);

/* Every operation returning char* returns the string's text after the change
 * (borrowed, valid until the next change), or NULL on failure with the text
 * unchanged. */

/* Replaces the text with at most `size` characters of `data`. */
ZVAPI_EXPORT char* zv_string_set_data2(zv_string* str, const char* data, zv_u32_t size);
/* Appends at most `size` (all) characters; NULL when nothing was appended to
 * a non-empty string. */
ZVAPI_EXPORT char* zv_string_append2(zv_string* str, const char* data, zv_u32_t size);
ZVAPI_EXPORT char* zv_string_append(zv_string* str, const char* data);
/* Inserts at index `pos` (at most the length, else NULL); NULL when nothing
 * was inserted. */
ZVAPI_EXPORT char* zv_string_insert2(zv_string* str, zv_u32_t pos, const char* data, zv_u32_t size);
ZVAPI_EXPORT char* zv_string_insert(zv_string* str, zv_u32_t pos, const char* data);
/* Removes `len` characters from `pos` (cut to the end of the text); NULL when
 * `pos` is not below the length. */
ZVAPI_EXPORT char* zv_string_erase(zv_string* str, zv_u32_t pos, zv_u32_t len);
/* Remove leading (trailing) white space as isspace defines it. */
ZVAPI_EXPORT char* zv_string_ltrim(zv_string* str);
ZVAPI_EXPORT char* zv_string_rtrim(zv_string* str);
/* Keeps only the `size` characters from `pos` (cut to the end); NULL when
 * `pos` is beyond the length. */
ZVAPI_EXPORT char* zv_string_mid(zv_string* str, zv_u32_t pos, zv_u32_t size);

/* First (last) occurrence of `data` lying within `size` characters from
 * (before and including) index `pos`; overlapping candidates are all
 * examined. -1 when none, when `data` is NULL or empty, or when `pos` is not
 * below the length. */
ZVAPI_EXPORT zv_s32_t zv_string_find2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                      zv_u32_t* find_size);
ZVAPI_EXPORT zv_s32_t zv_string_rfind2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                       zv_u32_t* find_size);
/* Not supported: trace "Not support" and return -1. */
ZVAPI_EXPORT zv_s32_t zv_string_find_wildcard2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                               zv_u32_t* find_size);
ZVAPI_EXPORT zv_s32_t zv_string_find_regexp2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                             zv_u32_t* find_size);

/* True when `find` reports a match starting exactly at `pos` whose length is
 * `size` cut to the text behind `pos`. */
ZVAPI_EXPORT zv_bool_t zv_string_match2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                        zv_string_find_t find);
/* Splits the text at every match of `data` found from `pos` within `size`
 * characters: the string's own text becomes the first piece, the other
 * pieces stay behind it in the buffer. Returns the piece list (owned by the
 * string), NULL when memory runs out. */
ZVAPI_EXPORT zv_list* zv_string_split2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                       zv_string_find_t find);
/* Replaces every match of `data` within the range by `repl`. */
ZVAPI_EXPORT char* zv_string_displace2(zv_string* str, const char* repl, const char* data, zv_u32_t pos,
                                       zv_u32_t size, zv_string_find_t find);
/* Index of the first piece of the last split that zv_string_match2 accepts,
 * or -1; without a piece list 0 when the string itself matches, else -1. */
ZVAPI_EXPORT zv_s32_t zv_string_list_match_one2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                                zv_string_find_t find);
/* Makes `str` a copy of `str2`: text (with its capacity) and piece list. */
ZVAPI_EXPORT zv_bool_t zv_string_copy(zv_string* str, zv_string* str2);

/* ---- Inline forms ------------------------------------------------------- */

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_string* zv_string_new(const char* data)
{
    return (zv_string*)zv_type_cast2(zv_type_new(&zv__string, zv__string_param_data, ZV_P(data), 0), &zv__string,
                                     "zv_string_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_string_init(zv_string* str, const char* data)
{
    zv_bool_t ok = zv_type_init(str, &zv__string, zv__string_param_data, ZV_P(data), 0);
    zv_type_cast2(str, &zv__string, "zv_string_init", __FILE__, __LINE__);
    return ok;
}

/* New string with a copy of src; NULL (nothing left over) on failure. */
static inline zv_string* zv_string_clone(zv_string* src)
{
    zv_string* str = zv_string_new("");
    if (str && !zv_string_copy(str, src)) {
        zv_type_delete(str);
        str = NULL;
    }
    return str;
}

static inline zv_u32_t zv_string_size(const zv_string* str)
{
    return str->super.size ? str->super.size - 1 : 0;
}

static inline char* zv_string_data(const zv_string* str) { return (char*)str->super.data; }

/* Address of character `idx`, NULL when idx is not below the buffer size. */
static inline char* zv_string_data_at(const zv_string* str, zv_u32_t idx)
{
    return (char*)zv_buffer_data_at(&str->super, idx);
}

static inline char* zv_string_set_data(zv_string* str, const char* data)
{
    return zv_string_set_data2(str, data, 0xFFFFFFFFu);
}

/* Refers to the caller's text without copying; the caller keeps it alive
 * while the string refers to it. Operations that change the text make their
 * own copy first. */
static inline char* zv_string_refer_data(zv_string* str, const char* data)
{
    return (char*)zv_buffer_refer_data(&str->super, data, (zv_u32_t)strlen(data) + 1);
}

static inline zv_list* zv_string_list(const zv_string* str) { return str->list; }

ZV_END_DECLS

#endif
