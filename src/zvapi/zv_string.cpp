/* Plain string functions and the zv_string object. */
#include "zv_string.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

/* ======================================================================== */
/* Plain strings                                                            */
/* ======================================================================== */

/* The small functions below stay free of enter/leave tracing: the trace
 * itself uses them while it formats and filters its lines. */

char* zv_strdup(const char* str)
{
    // The caller frees the result, which is NULL when memory runs out.
    ZV_ASSERT(str);
    size_t len = strlen(str);
    char* copy = (char*)malloc(len + 1);
    if (copy)
        memcpy(copy, str, len + 1);
    return copy;
}

// Looks at no byte beyond the first n, so the text needs no terminator within that range.
zv_u32_t zv_strnlen(const char* str, zv_u32_t n)
{
    ZV_ASSERT(str);
    zv_u32_t i = 0;
    while (i < n && str[i])
        i++;
    return i;
}

char* zv_strndup(const char* str, zv_u32_t n)
{
    ZV_ASSERT(str);
    zv_u32_t len = zv_strnlen(str, n);
    // The addition is done in size_t, so that a length near the 32-bit limit does not wrap to a
    // tiny allocation on a 64-bit system.
    char* copy = (char*)malloc((size_t)len + 1);
    if (copy) {
        memcpy(copy, str, len);
        copy[len] = '\0';
    }
    return copy;
}

char* zv_strredup(char* old, const char* str)
{
    ZV_ASSERT(str);
    // Copying before freeing allows str to point into old. When memory runs out, old stays valid
    // and still belongs to the caller, so the result must not blindly replace the only pointer to
    // it.
    char* copy = zv_strdup(str);
    if (copy)
        free(old);
    return copy;
}

// Returns the length without the terminator. dest must have room for the whole text and its
// terminator, as nothing here limits the copy.
zv_u32_t __zv_strcpy2(char* dest, const char* src)
{
    zv_u32_t i = 0;
    while ((dest[i] = src[i]) != '\0')
        i++;
    return i;
}

zv_u32_t zv_strcpy2(char* dest, const char* src)
{
    ZV_ASSERT(dest && src);
    return __zv_strcpy2(dest, src);
}

// len is the full size of dest, terminator included: copying "hello" with len 4 stores "hel" and
// returns 3. The result is terminated whenever len is positive.
zv_u32_t zv_strncpy3(char* dest, const char* src, zv_s32_t len)
{
    ZV_ASSERT(dest && src);
    if (len <= 0)
        return 0; /* no room even for the terminator */
    zv_u32_t i = 0;
    while (i + 1 < (zv_u32_t)len && src[i]) {
        dest[i] = src[i];
        i++;
    }
    dest[i] = '\0';
    return i;
}

// Steps through strings stored one behind another: from the 'a' in "ab\0cd" it moves 2 + 1 bytes
// to the 'c'. The caller must know that another string follows.
char* zv_strnxt(const char* str)
{
    return (char*)str + strlen(str) + 1;
}

char* zv_strnxts(const char* str, zv_s32_t cnt)
{
    ZV_ASSERT(str && cnt > 0);
    while (cnt-- > 0)
        str = zv_strnxt(str);
    return (char*)str;
}

char* zv_strpre(const char* str)
{
    ZV_ASSERT(str);
    /* str[-1] is the previous string's terminator; walk back to the byte
     * behind the terminator that precedes that string. */
    const char* p = str - 1;
    // With the bytes \0 a b \0 c and str at c, p starts on the terminator behind b and stops at a,
    // whose predecessor is \0. The first string therefore needs a terminator in front of it too.
    while (p[-1] != '\0')
        p--;
    return (char*)p;
}

// Splits src in place and returns the number of pieces. start is the 1-based occurrence to begin
// with, and count limits the pieces, not the cuts: "a,b,c,d" with ",", start 2 and count 3 becomes
// "a,b", "c" and "d".
zv_u32_t zv_strspli(char* src, const char* find, zv_s32_t start, zv_u32_t count)
{
    ZV_ASSERT(src && find);
    ZV_ENTER();
    size_t flen = strlen(find);
    zv_u32_t pieces = 1;
    char* p = src;

    /* An empty separator would "occur" everywhere without ever moving on. */
    if (flen == 0)
        goto out;
    for (zv_s32_t skip = 1; skip < start; skip++) {
        char* hit = strstr(p, find);
        if (!hit)
            goto out; /* fewer occurrences than asked to skip: unchanged */
        p = hit + flen;
    }
    while (pieces < count) {
        char* hit = strstr(p, find);
        if (!hit)
            break;
        // The whole separator is zeroed, not just its first byte, so that the next piece lies
        // exactly strlen + flen bytes further on. zv_strrepl walks the pieces by that rule.
        memset(hit, 0, flen);
        p = hit + flen;
        pieces++;
    }
out:
    ZV_LEAVE();
    return pieces;
}

// Splits a copy with zv_strspli and joins the pieces with repl, leaving src untouched. The caller
// frees the result. count is again a limit on pieces, so 3 allows two replacements, and zero or
// less returns an unchanged copy.
char* zv_strrepl(const char* src, const char* find, const char* repl, zv_s32_t start, zv_s32_t count)
{
    ZV_ASSERT(src && find && repl);
    ZV_ENTER();
    char* result = NULL;
    char* copy = zv_strdup(src);
    size_t flen = strlen(find), rlen = strlen(repl), total = 0;
    zv_u32_t pieces, i;
    const char* piece;
    char* w;

    if (!copy) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    pieces = zv_strspli(copy, find, start, count < 0 ? 0u : (zv_u32_t)count);
    if (pieces < 2) {
        // With nothing to replace, the copy itself is the result; clearing the pointer keeps the
        // free at the end from releasing it.
        result = copy;
        copy = NULL;
        goto out;
    }
    /* Pieces follow each other with flen NULs between them. */
    piece = copy;
    for (i = 0; i < pieces; i++) {
        size_t len = strlen(piece);
        // Every piece but the first is preceded by repl: "a,b,c" cut into three pieces with "--"
        // as repl gives 1 + 3 + 3 = 7 for "a--b--c".
        total += len + (i ? rlen : 0);
        piece += len + flen;
    }
    result = (char*)malloc(total + 1);
    if (!result) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    w = result;
    piece = copy;
    for (i = 0; i < pieces; i++) {
        size_t len = strlen(piece);
        if (i) {
            memcpy(w, repl, rlen);
            w += rlen;
        }
        memcpy(w, piece, len);
        w += len;
        piece += len + flen;
    }
    *w = '\0';
out:
    free(copy);
    ZV_LEAVE();
    return result;
}

/* Wildcard matching.
 *
 * A '*' (with any '*' and '?' directly behind it) stands for any run of text.
 * The matcher backtracks over every place where the character after a star
 * occurs, so "a.b.txt" matches "*.txt". Backtracking stays linear per star:
 * once the part behind a later star has failed at every place, no other
 * choice for an earlier star can help, and the whole match is abandoned. */
enum { WILD_MATCH = 0, WILD_NOMATCH = 1, WILD_ABORT = 2 };

/* ASCII letters only: tolower() follows the user's locale, and under a
 * Turkish one 'I' is no capital of 'i'. */
static char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

static int wild_eq(char a, char b, int icase)
{
    if (a == b)
        return 1;
    return icase && ascii_lower(a) == ascii_lower(b);
}

// WILD_NOMATCH tells a caller at an earlier star to try its next place, while WILD_ABORT tells
// every level to stop. For "a.b.txt" and "*.txt" the first dot fails at 'b' against 't' with
// WILD_NOMATCH, then the second dot matches to the end.
static int wild_match(const char* t, const char* p, int icase)
{
    for (; *p != '*'; t++, p++) {
        // Text used up with pattern left over is an abort, because an earlier star moving further
        // right would leave even less text.
        if (*t == '\0')
            return *p == '\0' ? WILD_MATCH : WILD_ABORT;
        if (*p == '\0')
            return WILD_NOMATCH; /* text left over: a star before may take it */
        if (*p != '?' && !wild_eq(*p, *t, icase))
            return WILD_NOMATCH;
    }
    /* At a star. An empty rest of text matches only a lone final "*". */
    if (*t == '\0')
        return p[1] == '\0' ? WILD_MATCH : WILD_ABORT;
    // After this loop p is at an ordinary character or at the end. That is what lets the loop
    // below look for places by comparing one character.
    while (*p == '*' || *p == '?')
        p++;
    if (*p == '\0')
        return WILD_MATCH;
    for (; *t; t++) {
        if (!wild_eq(*t, *p, icase))
            continue;
        int r = wild_match(t, p, icase);
        // A match and an abort both end the search; only a plain mismatch moves on to the next
        // place.
        if (r != WILD_NOMATCH)
            return r;
    }
    return WILD_ABORT;
}

/* Both comparisons name their two texts alike in a failed assertion, as
 * callers that match assertion texts expect. */
#define WILD_ASSERT(a, b) ((a) && (b) ? (void)0 : zv_assert_bomb("str1 && str2", __FILE__, __LINE__))

// Returns 0 for a match and -1 otherwise, with no ordering as in strcmp.
zv_s32_t zv_strwildcmp(const char* str, const char* pattern)
{
    WILD_ASSERT(str, pattern);
    return wild_match(str, pattern, 0) == WILD_MATCH ? 0 : -1;
}

zv_s32_t zv_strcasewildcmp(const char* str, const char* pattern)
{
    WILD_ASSERT(str, pattern);
    return wild_match(str, pattern, 1) == WILD_MATCH ? 0 : -1;
}

char* zv_right(const char* str, zv_s32_t len)
{
    ZV_ASSERT(str);
    size_t n = strlen(str);
    // A negative or too large len returns the whole text. For "hello" and 3 the result points 5 -
    // 3 = 2 characters in, at "llo"; it is part of str and not a copy.
    if (len < 0 || (size_t)len >= n)
        return (char*)str;
    return (char*)str + (n - (size_t)len);
}

// Writes the terminator into str, so the text must be writable. Only spaces are removed, not tabs
// or line ends, unlike zv_string_rtrim.
char* zv_rtrim(char* str)
{
    ZV_ASSERT(str);
    size_t n = strlen(str);
    while (n > 0 && str[n - 1] == ' ')
        n--;
    str[n] = '\0';
    return str;
}

char* zv_ltrim(const char* str)
{
    ZV_ASSERT(str);
    while (*str == ' ')
        str++;
    return (char*)str;
}

char* zv_trim(char* str)
{
    ZV_ASSERT(str);
    // The result may point behind the start of str, so an allocated text must still be freed
    // through its original pointer.
    return zv_ltrim(zv_rtrim(str));
}

char* zv_lstrstr(const char* haystack, const char* needle)
{
    ZV_ASSERT(haystack && needle);
    size_t n = strlen(needle);
    // The result points just behind the prefix, not at its start, so the caller can go on parsing
    // from there. An empty needle yields haystack itself.
    return strncmp(haystack, needle, n) == 0 ? (char*)haystack + n : NULL;
}

/* Index of the first needle that begins at `p`, or -1. */
static zv_s32_t needle_at(const char* p, const char** needles, zv_u32_t n)
{
    // When several needles begin at the same place the lowest index wins, so a longer needle has
    // to come before its own prefix. NULL entries are skipped.
    for (zv_u32_t i = 0; i < n; i++) {
        if (needles[i] && strncmp(p, needles[i], strlen(needles[i])) == 0)
            return (zv_s32_t)i;
    }
    return -1;
}

static int begins_with(const char* p, const char* text)
{
    // An empty text would begin everywhere, so it counts as absent, just like NULL.
    return text && *text && strncmp(p, text, strlen(text)) == 0;
}

char* zv_strstrs(const char* haystack, const char** needles, zv_u32_t* count_or_index)
{
    return zv_strstrs_ex(haystack, needles, count_or_index, NULL, NULL, 0);
}

char* zv_strstrs_ex(const char* haystack, const char** needles, zv_u32_t* count_or_index,
                    const char** exclude_begin, const char** exclude_end, zv_u32_t exclude_count)
{
    ZV_ASSERT(haystack && needles && count_or_index);
    ZV_ENTER();
    // *count_or_index is the number of needles on entry and the index of the one found on return.
    // It is left alone when nothing is found, so it needs setting again before the next search.
    zv_u32_t n = *count_or_index;
    zv_u32_t depth = 0;
    char* found = NULL;

    for (const char* p = haystack; *p; p++) {
        /* Every exclusion pair nests by one level, the first pair as much as
         * the others. */
        for (zv_u32_t i = 0; i < exclude_count; i++) {
            // With the pair "(" and ")" and the needle ",", the text "f(a,b),c" skips the comma at
            // 3, where depth is 1, and finds the one at 6. Once a closing mark brings depth to 0,
            // the needles are tested at that very position.
            if (begins_with(p, exclude_begin[i])) {
                depth++;
                break;
            }
            if (begins_with(p, exclude_end[i])) {
                // depth is unsigned: a closing mark with no opening one must not take it below 0,
                // or the rest of the text would count as excluded.
                if (depth > 0)
                    depth--;
                break;
            }
        }
        if (depth)
            continue;
        zv_s32_t idx = needle_at(p, needles, n);
        if (idx >= 0) {
            *count_or_index = (zv_u32_t)idx;
            found = (char*)p;
            break;
        }
    }
    ZV_LEAVE();
    return found;
}

/* ======================================================================== */
/* String object                                                            */
/* ======================================================================== */

static const char zv_string_empty[] = "";

static const zv_type* zv__string_parent_get(void)
{
    return &zv__buffer;
}

static zv_bool_t zv_string_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    zv_string* str = (zv_string*)object;
    ZV_ASSERT(str && param);
    // Default for a data parameter the caller leaves out; the constructor then takes the branch
    // for the shared empty text.
    zv_type_param_set(param, zv__string_param_data - 1, (zv_ptr_t)zv_string_empty, -1);
    return ZV_TRUE;
}

static zv_bool_t zv_string_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_string* str = (zv_string*)object;
    ZV_ASSERT(str && param);
    ZV_ENTER();
    zv_bool_t ok = ZV_TRUE;
    const char* data = (const char*)zv_type_param_get(param, zv__string_param_data - 1);

    // Must be NULL from the start, since the destructor and the split functions use it to tell
    // whether a list exists.
    str->list = NULL;
    if (data && *data) {
        // The stored size counts the terminator, so "abc" takes 4. The functions below keep that
        // rule by setting size to the text length plus 1.
        if (!zv_buffer_set_data(&str->super, data, (zv_u32_t)strlen(data) + 1))
            ok = ZV_FALSE;
    } else {
        /* The empty text is shared, not copied; writes copy it first. */
        zv_buffer_refer_data(&str->super, zv_string_empty, 1);
    }
    ZV_LEAVE();
    return ok;
}

static void zv_string_destructor(zv_ptr_t object)
{
    zv_string* str = (zv_string*)object;
    ZV_ASSERT(str);
    // Only the list itself is deleted. Its entries point into the string's text and own no memory.
    if (str->list) {
        zv_type_delete(str->list);
        str->list = NULL;
    }
}

const zv_type zv__string = {
    "string",
    zv__string_parent_get,
    zv_string_constructor,
    zv_string_destructor,
    zv_string_construct_param,
    zv__string_param__count,
    zv__string_param__total,
    sizeof(zv_string),
};

/* Text length without relying on a terminator at size - 1 of a buffer that
 * was set up by hand. */
static zv_u32_t text_len(const zv_string* str)
{
    return zv_string_size(str);
}

/* Makes the text writable: a string that refers to outside bytes (the shared
 * empty text or a caller's text) gets its own copy first. */
static zv_bool_t string_own(zv_string* str)
{
    zv_buffer* b = &str->super;
    // Memory that is already the string's own needs no copy, and a size of 0 has no bytes to copy.
    if (b->allocated || b->size == 0)
        return ZV_TRUE;
    return zv_buffer_resize(b, b->size) ? ZV_TRUE : ZV_FALSE;
}

/* True when `p` points into the string's own memory, which a growing write
 * may move. */
static zv_bool_t in_own_memory(const zv_string* str, const char* p)
{
    const zv_buffer* b = &str->super;
    if (!b->data)
        return ZV_FALSE;
    // Compared as integers, because ordering pointers into unrelated blocks has no defined result.
    // The spare room up to max counts as well, since it moves together with the text.
    uintptr_t lo = (uintptr_t)b->data;
    uintptr_t hi = lo + (b->max > b->size ? b->max : b->size);
    return ((uintptr_t)p >= lo && (uintptr_t)p < hi) ? ZV_TRUE : ZV_FALSE;
}

// Replaces the text with at most size characters of data, ending earlier at a terminator. Returns
// NULL when memory runs out.
char* zv_string_set_data2(zv_string* str, const char* data, zv_u32_t size)
{
    ZV_ASSERT(str && data);
    ZV_ENTER();
    char* text = NULL;
    zv_u32_t n = zv_strnlen(data, size);
    char* tmp = NULL;

    /* Growing may move the bytes that `data` points into. */
    if (in_own_memory(str, data) && n + 1 > str->super.max) {
        tmp = zv_strndup(data, n);
        if (!tmp) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        data = tmp;
    }
    if (!zv_buffer_resize_raise(&str->super, n + 1))
        goto out;
    // Needed when the text is still borrowed, so that the write below does not land in the
    // caller's bytes or in the shared empty text.
    if (!string_own(str))
        goto out;
    // memmove, because data may lie within the string's own memory when no growth was needed and
    // thus no temporary copy was made.
    memmove(str->super.data, data, n);
    str->super.data[n] = '\0';
    str->super.size = n + 1;
    text = zv_string_data(str);
out:
    free(tmp);
    ZV_LEAVE();
    return text;
}

char* zv_string_insert2(zv_string* str, zv_u32_t pos, const char* data, zv_u32_t size)
{
    ZV_ASSERT(str && data);
    ZV_ENTER();
    char* text = NULL;
    zv_u32_t len = text_len(str);
    zv_u32_t n = zv_strnlen(data, size);
    char* tmp = NULL;

    // pos may equal the length, which appends. An insertion of nothing also returns NULL and
    // leaves the string unchanged.
    if (pos > len || n == 0)
        goto out;
    // Copied even if the buffer need not grow: making the gap shifts the text behind pos, and data
    // may lie in that part.
    if (in_own_memory(str, data)) {
        tmp = zv_strndup(data, n);
        if (!tmp) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        data = tmp;
    }
    if (str->super.size == 0) {
        /* Never set up: start from an empty text. */
        if (!zv_buffer_set_data(&str->super, zv_string_empty, 1))
            goto out;
    }
    // n leaves out data's terminator. The string's own one sits at len, never in front of pos, and
    // so stays last.
    text = (char*)zv_buffer_insert2(&str->super, pos, data, n);
out:
    free(tmp);
    ZV_LEAVE();
    return text;
}

char* zv_string_insert(zv_string* str, zv_u32_t pos, const char* data)
{
    // The largest 32-bit size means "up to the terminator", as zv_strnlen stops there.
    return zv_string_insert2(str, pos, data, 0xFFFFFFFFu);
}

char* zv_string_append2(zv_string* str, const char* data, zv_u32_t size)
{
    ZV_ASSERT(str && data);
    // An empty string is set instead of inserted into, so appending an empty text here still
    // returns the text and not NULL.
    if (text_len(str) == 0)
        return zv_string_set_data2(str, data, size);
    return zv_string_insert2(str, text_len(str), data, size);
}

char* zv_string_append(zv_string* str, const char* data)
{
    return zv_string_append2(str, data, 0xFFFFFFFFu);
}

// Removes up to len characters from pos: "hello" with pos 3 and len 10 has len cut to 2 and
// becomes "hel". A pos at or past the end returns NULL and changes nothing.
char* zv_string_erase(zv_string* str, zv_u32_t pos, zv_u32_t len)
{
    ZV_ASSERT(str);
    ZV_ENTER();
    char* text = NULL;
    zv_u32_t n = text_len(str);

    if (pos >= n)
        goto out;
    if (len > n - pos)
        len = n - pos; /* never the terminator */
    if (!string_own(str))
        goto out;
    __zv_buffer_erase(&str->super, pos, len);
    text = zv_string_data(str);
out:
    ZV_LEAVE();
    return text;
}

/* Keeps text[pos, pos + size) and drops the rest, in place: what the trims
 * and zv_string_mid leave. NULL when the text cannot be made the string's
 * own. */
static char* string_keep(zv_string* str, zv_u32_t pos, zv_u32_t size)
{
    // The caller ensures that pos + size does not go past the text length. The text pointer is
    // fetched only after string_own, which may give the string a new block.
    char* text;

    if (!string_own(str))
        return NULL;
    text = zv_string_data(str);
    if (text) {
        memmove(text, text + pos, size);
        text[size] = '\0';
        str->super.size = size + 1;
    }
    return text;
}

char* zv_string_ltrim(zv_string* str)
{
    ZV_ASSERT(str);
    ZV_ENTER();
    char* text = zv_string_data(str);
    zv_u32_t n = text_len(str), i = 0;

    // The cast matters because isspace is undefined for negative values, which a plain char above
    // 127 can have. Text with nothing to trim is returned as it is, so a borrowed one stays
    // borrowed.
    while (i < n && isspace((unsigned char)text[i]))
        i++;
    if (i > 0)
        text = string_keep(str, i, n - i);
    ZV_LEAVE();
    return text;
}

char* zv_string_rtrim(zv_string* str)
{
    ZV_ASSERT(str);
    ZV_ENTER();
    char* text = zv_string_data(str);
    zv_u32_t n = text_len(str), end = n;

    // For "ab" followed by two spaces end goes from 4 to 2, and string_keep then stores a size of
    // 3.
    while (end > 0 && isspace((unsigned char)text[end - 1]))
        end--;
    if (end < n)
        text = string_keep(str, 0, end);
    ZV_LEAVE();
    return text;
}

char* zv_string_mid(zv_string* str, zv_u32_t pos, zv_u32_t size)
{
    ZV_ASSERT(str);
    ZV_ENTER();
    char* text = NULL;
    zv_u32_t n = text_len(str);

    // pos equal to the length is allowed and leaves an empty text; beyond it the result is NULL
    // and the string is unchanged. Comparing size with n - pos avoids a sum that could wrap.
    if (pos <= n) {
        if (size > n - pos)
            size = n - pos;
        text = string_keep(str, pos, size);
    }
    ZV_LEAVE();
    return text;
}

// Finds data lying wholly within size characters from pos. The result counts from the start of the
// text, not from pos, and find_size is written only on a hit.
zv_s32_t zv_string_find2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size, zv_u32_t* find_size)
{
    ZV_ASSERT(str);
    zv_u32_t n = text_len(str);
    if (!data || pos >= n)
        return -1;
    size_t dlen = strlen(data);
    if (dlen == 0)
        return -1;
    // The sum is 64 bits wide, so that a size of 0xFFFFFFFF, meaning "to the end", cannot wrap
    // when pos is added.
    zv_u64_t end = (zv_u64_t)pos + size;
    if (end > n)
        end = n;
    const char* text = zv_string_data(str);
    /* Every start is examined, so an occurrence that overlaps a failed
     * partial match (aab in aaab) is found. */
    for (zv_u64_t i = pos; i + dlen <= end; i++) {
        if (memcmp(text + i, data, dlen) == 0) {
            if (find_size)
                *find_size = (zv_u32_t)dlen;
            return (zv_s32_t)i;
        }
    }
    return -1;
}

zv_s32_t zv_string_rfind2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size, zv_u32_t* find_size)
{
    ZV_ASSERT(str);
    zv_u32_t n = text_len(str);
    if (!data || pos >= n)
        return -1;
    // Signed arithmetic, because the first start tried may be negative: pos 1 with five characters
    // of data gives 1 + 1 - 5 = -3, the loop does not run and the result is -1.
    zv_s64_t dlen = (zv_s64_t)strlen(data);
    if (dlen == 0)
        return -1;
    /* The occurrence lies within the `size` characters ending at `pos`. */
    zv_s64_t lo = (zv_s64_t)pos + 1 - (zv_s64_t)size;
    if (lo < 0)
        lo = 0;
    const char* text = zv_string_data(str);
    // Tries the rightmost start first. In "abcabc" with "bc", pos 5 and size 3, lo is 3 and the
    // first start is 4, which matches.
    for (zv_s64_t i = (zv_s64_t)pos + 1 - dlen; i >= lo; i--) {
        if (memcmp(text + i, data, (size_t)dlen) == 0) {
            if (find_size)
                *find_size = (zv_u32_t)dlen;
            return (zv_s32_t)i;
        }
    }
    return -1;
}

zv_s32_t zv_string_find_wildcard2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                  zv_u32_t* find_size)
{
    (void)str, (void)data, (void)pos, (void)size, (void)find_size;
    ZV_ENTER();
    // Wildcard search is reported as unsupported. The -1 reads as "not found", so zv_string_match2
    // returns false and zv_string_split2 makes no cut.
    ZV_ERRNO(ZV_TRACE_EUNSUP);
    ZV_LEAVE();
    return -1;
}

zv_s32_t zv_string_find_regexp2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                zv_u32_t* find_size)
{
    (void)str, (void)data, (void)pos, (void)size, (void)find_size;
    ZV_ENTER();
    // Regular expressions end the same way as the wildcard search above.
    ZV_ERRNO(ZV_TRACE_EUNSUP);
    ZV_LEAVE();
    return -1;
}

// True only if the hit covers the whole range. With data "abc" and no size limit, the text "abc"
// matches, while "abcabc" does not, as the hit is 3 long and the range 6.
zv_bool_t zv_string_match2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size, zv_string_find_t find)
{
    ZV_ASSERT(str && find);
    zv_u32_t n = text_len(str);
    zv_u32_t fs = 0;
    if (pos > n)
        return ZV_FALSE;
    if (size > n - pos)
        size = n - pos;
    zv_s32_t at = find(str, data, pos, size, &fs);
    return (at >= 0 && (zv_u32_t)at == pos && fs == size) ? ZV_TRUE : ZV_FALSE;
}

static zv_bool_t add_piece(zv_list* list, const char* piece)
{
    // The list holds the pointers themselves, so it is given the address of one; piece_at undoes
    // this with a single dereference.
    return zv_list_push_back(list, (zv_ptr_t)&piece) ? ZV_TRUE : ZV_FALSE;
}

// Cuts the text in place and returns the string's own list, which the next split clears and the
// destructor deletes. "a,b,c" with "," gives entries at offsets 0, 2 and 4 and leaves the string
// itself as "a". The entries hold only as long as the text stays where it is.
zv_list* zv_string_split2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size, zv_string_find_t find)
{
    ZV_ASSERT(str && find);
    ZV_ENTER();
    zv_list* result = NULL;
    zv_u64_t limit = (zv_u64_t)pos + size;
    zv_u32_t p = pos;
    char* text;

    // Comes before anything else, because the cuts write terminators that must not reach borrowed
    // bytes.
    if (!string_own(str))
        goto out;
    if (str->list) {
        zv_list_clear(str->list);
    } else {
        str->list = zv_list_new(sizeof(char*));
        if (!str->list)
            goto out;
    }
    text = zv_string_data(str);
    // The first piece starts at the beginning of the text even when pos is larger: pos only sets
    // where the search for separators begins.
    if (!text || !add_piece(str->list, text))
        goto out;
    // The string keeps its full size until this loop ends, so that find can still search behind
    // the terminators already written.
    for (;;) {
        zv_u32_t fs = 0;
        zv_u64_t remaining = limit > p ? limit - p : 0;
        zv_s32_t at = find(str, data, p, remaining > 0xFFFFFFFFu ? 0xFFFFFFFFu : (zv_u32_t)remaining, &fs);
        // An empty hit must end the loop, since p would not move on and the same place would be
        // found again without end.
        if (at < 0 || (zv_u64_t)at >= limit || fs == 0)
            break;
        text[at] = '\0';
        p = (zv_u32_t)at + fs;
        // A separator at the very end of the text adds an empty last piece.
        if (!add_piece(str->list, text + p))
            goto out;
    }
    /* The string's own text is the first piece; the others stay behind it. */
    str->super.size = (zv_u32_t)strlen(text) + 1;
    result = str->list;
out:
    ZV_LEAVE();
    return result;
}

static const char* piece_at(zv_list* list, zv_u32_t i)
{
    const char** entry = (const char**)zv_list_at(list, i);
    // Gives NULL when the list has no entry at i.
    return entry ? *entry : NULL;
}

// Replaces every hit in the range with repl. The cutting is done on a clone, so str stays intact
// until the new length is known. Text outside the range survives as part of the first or last
// piece.
char* zv_string_displace2(zv_string* str, const char* repl, const char* data, zv_u32_t pos, zv_u32_t size,
                          zv_string_find_t find)
{
    ZV_ASSERT(str && repl && find);
    ZV_ENTER();
    char* text = NULL;
    zv_string* clone = zv_string_clone(str);
    zv_list* pieces;
    zv_u32_t count, i;
    size_t rlen = strlen(repl), total = 0;
    char* w;

    if (!clone)
        goto out;
    pieces = zv_string_split2(clone, data, pos, size, find);
    if (!pieces)
        goto out;
    count = zv_list_count(pieces);
    // One piece means that no separator was found, and the text is returned unchanged.
    if (count < 2) {
        text = zv_string_data(str);
        goto out;
    }
    for (i = 0; i < count; i++)
        total += strlen(piece_at(pieces, i)) + (i ? rlen : 0);
    // total is a size_t while buffer sizes have 32 bits, so a result that does not fit, terminator
    // included, is refused before anything is written.
    if (total + 1 > 0xFFFFFFFFu || !zv_buffer_resize_raise(&str->super, (zv_u32_t)total + 1) || !string_own(str))
        goto out;
    w = zv_string_data(str);
    // Reads from the clone and writes to str, so the regions do not overlap. "a,b" with "--"
    // writes "a", "--" and "b", 4 characters and a stored size of 5.
    for (i = 0; i < count; i++) {
        const char* piece = piece_at(pieces, i);
        size_t len = strlen(piece);
        if (i) {
            memcpy(w, repl, rlen);
            w += rlen;
        }
        memcpy(w, piece, len);
        w += len;
    }
    *w = '\0';
    str->super.size = (zv_u32_t)total + 1;
    text = zv_string_data(str);
out:
    // Deleted only here, because the pieces point into the clone's text and the list belongs to
    // it.
    if (clone)
        zv_type_delete(clone);
    ZV_LEAVE();
    return text;
}

// Returns the index of the first piece that matches as a whole, or -1. A string that was never
// split counts as a single piece with index 0. pos and size apply within each piece.
zv_s32_t zv_string_list_match_one2(zv_string* str, const char* data, zv_u32_t pos, zv_u32_t size,
                                   zv_string_find_t find)
{
    ZV_ASSERT(str && find);
    ZV_ENTER();
    zv_s32_t index = -1;

    if (!str->list) {
        index = zv_string_match2(str, data, pos, size, find) ? 0 : -1;
    } else {
        zv_string tmp;
        if (zv_string_init(&tmp, NULL)) {
            zv_u32_t count = zv_list_count(str->list);
            for (zv_u32_t i = 0; i < count; i++) {
                // tmp is pointed at each piece in turn without copying it, which lets
                // zv_string_match2 work on a piece as on any string.
                zv_string_refer_data(&tmp, piece_at(str->list, i));
                if (zv_string_match2(&tmp, data, pos, size, find)) {
                    index = (zv_s32_t)i;
                    break;
                }
            }
            zv_type_delete(&tmp);
        }
    }
    ZV_LEAVE();
    return index;
}

zv_bool_t zv_string_copy(zv_string* str, zv_string* str2)
{
    ZV_ASSERT(str && str2);
    ZV_ENTER();
    zv_bool_t ok = ZV_FALSE;
    zv_buffer* b2 = &str2->super;
    // Copies the whole capacity and not just size: after a split, size covers only the first piece
    // while the others still lie behind it.
    zv_u32_t span = b2->max > b2->size ? b2->max : b2->size;
    const zv_u8_t* old_base = b2->data;

    if (str == str2) {
        ok = ZV_TRUE;
        goto out;
    }
    if (!zv_buffer_copy2(&str->super, b2, span))
        goto out;
    if (!str2->list) {
        // The old list has to go, since its entries refer to the text that has just been replaced.
        if (str->list) {
            zv_type_delete(str->list);
            str->list = NULL;
        }
        ok = ZV_TRUE;
        goto out;
    }
    if (!str->list) {
        str->list = zv_list_new(sizeof(char*));
        if (!str->list)
            goto out;
    }
    zv_list_clear(str->list);
    /* Pieces point into the copied bytes, at the same offsets as in str2. */
    for (zv_u32_t i = 0; i < zv_list_count(str2->list); i++) {
        const char* piece = piece_at(str2->list, i);
        // An entry 2 bytes into the source text becomes an entry 2 bytes into this string's text.
        // Copying the pointers as they are would tie this string to the memory of str2.
        const char* mine = (const char*)str->super.data + (piece - (const char*)old_base);
        if (!add_piece(str->list, mine))
            goto out;
    }
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}
