// Plain string functions and the string object: packed sequences, in-place
// splitting, wildcard matching, searching and the object's edits.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_string.h"
#include "zv_trace.h"

namespace {

// Makes unique_ptr release strings through the library's own type system instead of operator
// delete. There is no null check because unique_ptr does not call its deleter for a null pointer.
struct StringDeleter {
    void operator()(zv_string* s) const { zv_type_delete(s); }
};
using StringPtr = std::unique_ptr<zv_string, StringDeleter>;

// Uses EXPECT because ASSERT needs a void function. The test goes on after a failure here and
// would then work with a null string.
StringPtr make(const char* text)
{
    StringPtr s(zv_string_new(text));
    EXPECT_NE(s, nullptr);
    return s;
}

// Copies the pieces out, so the result stays valid after the list or its string changes.
std::vector<std::string> pieces_of(zv_list* list)
{
    std::vector<std::string> out;
    for (zv_u32_t i = 0; i < zv_list_count(list); i++)
        out.emplace_back(*(const char**)zv_list_at(list, i));
    return out;
}

using Strings = std::vector<std::string>;

// ---- Plain strings -----------------------------------------------------

TEST(StringTest, Strncpy3CutsAndAlwaysTerminates)
{
    // len is the room in dest including the terminator, and the return value counts characters
    // without it: with 4, "abcdef" becomes "abc" and 3 is returned.
    struct Case {
        const char* src;
        zv_s32_t len;
        const char* want;
        zv_u32_t copied;
    } cases[] = {
        {"abcdef", 4, "abc", 3},
        {"ab", 4, "ab", 2},
        {"abc", 1, "", 0},
        {"", 8, "", 0},
    };
    for (const Case& c : cases) {
        char dest[16];
        // Filled with 'x' so that a missing terminator shows as trailing characters instead of
        // passing by luck on zeroed memory.
        memset(dest, 'x', sizeof(dest));
        EXPECT_EQ(zv_strncpy3(dest, c.src, c.len), c.copied) << c.src << " " << c.len;
        EXPECT_STREQ(dest, c.want);
    }
    // No room at all: nothing is written, not even a terminator.
    char dest[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(zv_strncpy3(dest, "abcdef", 0), 0u);
    EXPECT_STREQ(dest, "xyz");
}

TEST(StringTest, HeapCopies)
{
    // The copies come from the C heap and belong to the caller, who releases them with free.
    char* a = zv_strdup("hello");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "hello");
    char* b = zv_strndup("hello", 3);
    EXPECT_STREQ(b, "hel");
    // The count is an upper limit. The copy stops at the terminator, so asking for 10 characters
    // of "hi" does not read past it.
    char* c = zv_strndup("hi", 10);
    EXPECT_STREQ(c, "hi");
    EXPECT_EQ(zv_strnlen("hello", 3), 3u);
    EXPECT_EQ(zv_strnlen("hi", 10), 2u);
    // The pointer passed in is dead after the call, so the result has to replace it.
    a = zv_strredup(a, "world"); // the old copy is freed (the leak checker sees it)
    EXPECT_STREQ(a, "world");
    // With no old copy to free it works like zv_strdup.
    char* d = zv_strredup(nullptr, "x");
    EXPECT_STREQ(d, "x");
    char buf[8];
    // Returns the number of characters copied, not counting the terminator.
    EXPECT_EQ(zv_strcpy2(buf, "abc"), 3u);
    EXPECT_STREQ(buf, "abc");
    free(a);
    free(b);
    free(c);
    free(d);
}

TEST(StringTest, PackedSequenceWalksBothWays)
{
    // The strings start at offsets 1 ("ab"), 4 ("c"), 6 (one with no characters) and 7 ("def").
    // Walking back looks for the terminator in front of the previous string, so the first string
    // needs one before it too.
    const char seq[] = "\0ab\0c\0\0def"; // a leading terminator precedes "ab"
    const char* ab = seq + 1;
    const char* c = zv_strnxt(ab);
    const char* empty = zv_strnxt(c);
    // Takes three steps at once: offset 1 to 4, to 6, to 7.
    const char* def = zv_strnxts(ab, 3);
    EXPECT_STREQ(c, "c");
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(def, "def");
    // Compares addresses and not text, so that landing one byte off in the run of terminators is
    // noticed.
    EXPECT_EQ(zv_strpre(def), empty);
    EXPECT_EQ(zv_strpre(empty), c);
    EXPECT_EQ(zv_strpre(c), ab);
}

TEST(StringTest, StrspliSplitsInPlace)
{
    // start is the number of the first separator to split at, counted from 1, and count limits the
    // pieces, not the cuts. For "a,b,c" a start of 2 skips the first comma and gives "a,b" and
    // "c", while a count of 2 allows one cut and leaves "b,c" whole.
    struct Case {
        const char* src;
        const char* find;
        zv_s32_t start;
        zv_u32_t count;
        zv_u32_t pieces;
        Strings want;
    } cases[] = {
        {"a,b,c", ",", 1, 2, 2, {"a", "b,c"}},
        {"a,b,c", ",", 1, 10, 3, {"a", "b", "c"}},
        {"a,b,c", ",", 2, 10, 2, {"a,b", "c"}},
        {"a,b,c", ",", 3, 10, 1, {"a,b,c"}}, // both skipped, none left to split at
        {"a,b,c", ",", 4, 10, 1, {"a,b,c"}}, // fewer than asked to skip: unchanged
        {"a::b::c", "::", 1, 10, 3, {"a", "b", "c"}},
        {"a,,b", ",", 1, 10, 3, {"a", "", "b"}},
        {"abc", "", 1, 10, 1, {"abc"}},
        {"abc", ",", 1, 10, 1, {"abc"}},
    };
    for (const Case& c : cases) {
        // The function writes terminators into its input, so it gets a writable copy of the
        // literal.
        std::string buf(c.src);
        zv_u32_t n = zv_strspli(&buf[0], c.find, c.start, c.count);
        EXPECT_EQ(n, c.pieces) << c.src << " start " << c.start;
        // Later pieces begin as many bytes behind the previous as find is long.
        Strings got;
        const char* p = buf.c_str();
        // A cut ends the piece where the separator began, and the rest of the separator stays in
        // between. In "a::b::c" the pieces start at 0, 3 and 6, each one character plus two
        // separator bytes further on.
        size_t flen = strlen(c.find);
        for (zv_u32_t i = 0; i < n; i++) {
            got.emplace_back(p);
            p += strlen(p) + flen;
        }
        EXPECT_EQ(got, c.want) << c.src << " start " << c.start;
    }
}

TEST(StringTest, StrreplReplacesCountedOccurrences)
{
    // start and count mean the same as for zv_strspli, so count limits the pieces between
    // replacements: 2 replaces one comma and gives "a;b,c", and 1 replaces nothing.
    struct Case {
        const char* src;
        const char* find;
        const char* repl;
        zv_s32_t start, count;
        const char* want;
    } cases[] = {
        {"a,b,c", ",", ";", 2, 10, "a,b;c"},
        {"a,b,c", ",", ";", 1, 10, "a;b;c"},
        {"a,b,c", ",", ";", 1, 2, "a;b,c"},
        {"a,b,c", ",", ";", 1, 1, "a,b,c"},
        {"a,b,c", ",", " => ", 1, 10, "a => b => c"},
        {"a,b,c", ",", "", 1, 10, "abc"},
        {",a,", ",", "-", 1, 10, "-a-"},
        {"none", ",", ";", 1, 10, "none"},
    };
    for (const Case& c : cases) {
        // The source is left alone and the result is a new heap string, also when nothing matched,
        // so it is freed in each case.
        char* r = zv_strrepl(c.src, c.find, c.repl, c.start, c.count);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.want) << c.src << " " << c.start << " " << c.count;
        free(r);
    }
}

TEST(StringTest, WildcardTable)
{
    // 0 means match and -1 no match, as with strcmp, so the result must not be used as a truth
    // value. For "aXbYb" against "a*b" the star first stops at the 'b' at 2. The pattern is then
    // used up but the text is not, so the star grows to the 'b' at 4. One star may stand for
    // nothing at the end of the text, but a second one behind it fails.
    struct Case {
        const char* str;
        const char* pattern;
        zv_s32_t want;
    } cases[] = {
        {"", "", 0},
        {"", "*", 0},
        {"", "**", -1},
        {"", "?", -1},
        {"abc", "abc", 0},
        {"abc", "ab", -1},
        {"ab", "abc", -1},
        {"abc", "a?c", 0},
        {"abc", "a*", 0},
        {"abc", "*", 0},
        {"abc", "*c*", 0},
        {"abc", "abc*", 0},
        {"abc", "abc**", -1},
        {"abc", "abd", -1},
        // Full backtracking: a later place for the star's next character.
        {"a.b.txt", "*.txt", 0},
        {"a.b.txt", "*.b", -1},
        {"aXbYb", "a*b", 0},
        {"aXbYc", "a*b", -1},
        {"mississippi", "*sip*", 0},
        {"mississippi", "m*iss*ppi", 0},
        {"aab", "*ab", 0},
        // A '?' right behind a star goes into the star.
        {"x", "*?x", 0},
        {"ab", "a*?", 0},
        // A trace line against a filter pattern.
        {"\x1b[31m12:00:01 [T1] dev open fail\x1b[0m", "*open fail*", 0},
        {"\x1b[31m12:00:01 [T1] dev connect fail\x1b[0m", "*open fail*", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_strwildcmp(c.str, c.pattern), c.want) << "'" << c.str << "' vs '" << c.pattern << "'";
}

TEST(StringTest, WildcardCaseAndPathologicalPatterns)
{
    EXPECT_EQ(zv_strwildcmp("ABC.TXT", "*.txt"), -1);
    EXPECT_EQ(zv_strcasewildcmp("ABC.TXT", "*.txt"), 0);
    // The star first stops at the dot at 1, '?' takes 'B', and 'X' fails against the next dot. The
    // retry from the dot at 3 fits "Txt" to "?XT".
    EXPECT_EQ(zv_strcasewildcmp("a.B.Txt", "A*.?XT"), 0);
    // Many stars over a long text that almost matches: stays linear per star
    // (an exhaustive search would not finish).
    std::string text(4000, 'a');
    EXPECT_EQ(zv_strwildcmp(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), -1);
    // Adding the missing letter turns the same pattern into a match, so the -1 above comes from
    // the text and not from a search that gave up.
    EXPECT_EQ(zv_strwildcmp((text + "b").c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
}

// Letters fold the same under a Turkish locale, where the C library pairs
// 'I' with a dotless i and 'i' with a dotted capital.
TEST(StringTest, CaseWildcardUnderATurkishLocale)
{
    // The locale is shared by the whole process, so it is put back on each way out, including the
    // skip below. The name is copied because a later setlocale call may overwrite the string it
    // returned.
    struct Restore {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, saved.c_str()); }
    } restore;
    // Not each system has the locale installed. The test is then skipped, since passing without it
    // would prove nothing.
    if (!std::setlocale(LC_ALL, "tr_TR.UTF-8"))
        GTEST_SKIP() << "the C library has no tr_TR.UTF-8 locale (make one with localedef and point LOCPATH at it)";
    EXPECT_EQ(zv_strcasewildcmp("SETUP.INI", "*.ini"), 0);
    EXPECT_EQ(zv_strcasewildcmp("main.bin", "MAIN.BIN"), 0);
    EXPECT_EQ(zv_strcasewildcmp("\xc4\xb0", "i"), -1); // a dotted capital is no ASCII letter
}

TEST(StringTest, RightTrimAndPrefix)
{
    // zv_right returns a pointer into the same string and copies nothing. A count of the full
    // length or of -1 gives the start itself, which is why addresses are compared.
    const char* s = "abcdef";
    EXPECT_STREQ(zv_right(s, 2), "ef");
    EXPECT_STREQ(zv_right(s, 0), "");
    EXPECT_EQ(zv_right(s, 6), s);
    EXPECT_EQ(zv_right(s, -1), s);

    // The right trim shortens the text by writing a terminator, so it gets a writable array. The
    // left trim is given a literal further down and has to manage by moving the pointer.
    char a[] = "ab  ";
    EXPECT_STREQ(zv_rtrim(a), "ab");
    char b[] = "ab\t"; // only the space character is trimmed
    EXPECT_STREQ(zv_rtrim(b), "ab\t");
    EXPECT_STREQ(zv_ltrim("  ab "), "ab ");
    char c[] = "  ab  ";
    EXPECT_STREQ(zv_trim(c), "ab");
    char d[] = "   ";
    EXPECT_STREQ(zv_trim(d), "");

    // Matches at the start only and returns what follows. "rest" does occur in the text, but
    // further on, so the result is null.
    EXPECT_STREQ(zv_lstrstr("prefix-rest", "prefix"), "-rest");
    EXPECT_EQ(zv_lstrstr("prefix-rest", "rest"), nullptr);
    EXPECT_STREQ(zv_lstrstr("abc", ""), "abc");
}

TEST(StringTest, StrstrsTriesNeedlesInOrderAtEachPlace)
{
    const char* needles[] = {"==", "=", "!"};
    const char* h = "a==b";
    // Goes in as the number of needles and comes out as the index of the one found, so it has to
    // be set again before each call.
    zv_u32_t idx = 3;
    // The place in the text counts first and the order of needles second. At offset 1 both "=="
    // and "=" fit, and the longer one wins because it is listed first. With the order reversed it
    // would not be found.
    EXPECT_EQ(zv_strstrs(h, needles, &idx), h + 1);
    EXPECT_EQ(idx, 0u);
    // Only the first two needles count here.
    const char* h2 = "x!y=z";
    idx = 2;
    // With two needles the '!' at 1 is ignored and the '=' at 3 is found.
    EXPECT_EQ(zv_strstrs(h2, needles, &idx), h2 + 3);
    EXPECT_EQ(idx, 1u);
    idx = 3;
    EXPECT_EQ(zv_strstrs("none", needles, &idx), nullptr);
}

TEST(StringTest, StrstrsExSkipsEnclosedStretches)
{
    const char* needles[] = {","};
    const char* begin[] = {"(", "["};
    const char* end[] = {")", "]"};
    // Needles between a begin and its end are passed over, and pairs may nest or cross. In
    // "f(a,(b,c)),d" the commas at 3 and 6 are enclosed and the one at 10 is the first outside. In
    // "[a,(b,]c),d" the bracket ends at 6 and the parenthesis at 8, so the comma at 9 counts.
    struct Case {
        const char* h;
        zv_u32_t pairs;
        int want; // offset, -1 for none
    } cases[] = {
        {"f(a,b),c", 1, 6},      // the first pair excludes as well
        {"f(a,(b,c)),d", 1, 10}, // nesting
        {"[a,(b,]c),d", 2, 9},
        {"(a,b", 1, -1},         // never closed
        {"a),b", 1, 2},          // an unmatched end changes nothing
        {"f(a,b),c", 0, 3},      // no exclusions: the plain search
    };
    for (const Case& c : cases) {
        // In and out like in zv_strstrs, so it starts as the needle count again for each row.
        zv_u32_t idx = 1;
        char* r = zv_strstrs_ex(c.h, needles, &idx, begin, end, c.pairs);
        if (c.want < 0) {
            EXPECT_EQ(r, nullptr) << c.h;
        } else {
            EXPECT_EQ(r, c.h + c.want) << c.h;
            EXPECT_EQ(idx, 0u);
        }
    }
}

TEST(StringTest, NullArgumentsAreFatal)
{
    // EXPECT_DEATH makes the call in a child process, so the test itself survives and the next
    // line still runs.
    EXPECT_DEATH(zv_strcpy2(nullptr, "a"), "");
    // A step count of 0 is fatal as well, not just a null pointer.
    EXPECT_DEATH(zv_strnxts("a", 0), "");
    EXPECT_DEATH(zv_string_set_data2(nullptr, "a", 1), "");
}

// A caller that reads the assertion line learns which argument was missing.
TEST(StringTest, NullArgumentsNameTheCheckThatFailed)
{
    // The expected texts are regular expressions, so the parentheses of the assertion line are
    // escaped. A writable buffer is used for functions that take a non-const string.
    char buf[4] = "a";
    EXPECT_DEATH(zv_strdup(nullptr), "\\(str\\) assertion failed");
    // A null old copy is allowed, so with both arguments null the check that fails is the one for
    // the new text.
    EXPECT_DEATH(zv_strredup(nullptr, nullptr), "\\(str\\) assertion failed");
    EXPECT_DEATH(zv_strncpy3(buf, nullptr, 4), "\\(dest && src\\) assertion failed");
    EXPECT_DEATH(zv_strnxts(buf, 0), "\\(str && cnt > 0\\) assertion failed");
    EXPECT_DEATH(zv_strspli(buf, nullptr, 1, 2), "\\(src && find\\) assertion failed");
    EXPECT_DEATH(zv_strrepl("a", ",", nullptr, 1, 2), "\\(src && find && repl\\) assertion failed");
    EXPECT_DEATH(zv_strwildcmp(nullptr, "*"), "\\(str1 && str2\\) assertion failed");
    EXPECT_DEATH(zv_strcasewildcmp("a", nullptr), "\\(str1 && str2\\) assertion failed");
    EXPECT_DEATH(zv_trim(nullptr), "\\(str\\) assertion failed");
}

// ---- String object -------------------------------------------------------

TEST(StringTest, ObjectConstructionKeepsTerminator)
{
    StringPtr s = make("abc");
    EXPECT_STREQ(zv_string_data(s.get()), "abc");
    // Two sizes are kept apart: the string's size is 3 without the terminator, and the underlying
    // buffer's is 4 with it. Mixing them up puts an edit one byte off.
    EXPECT_EQ(zv_string_size(s.get()), 3u);
    EXPECT_EQ(zv_buffer_size(&s->super), 4u);
    EXPECT_EQ(zv_string_list(s.get()), nullptr);
    // The terminator's position can still be addressed, and the one behind it gives null.
    EXPECT_EQ(*zv_string_data_at(s.get(), 3), '\0');
    EXPECT_EQ(zv_string_data_at(s.get(), 4), nullptr);

    // The empty text is shared, not copied.
    StringPtr e = make("");
    EXPECT_STREQ(zv_string_data(e.get()), "");
    EXPECT_EQ(zv_string_size(e.get()), 0u);
    EXPECT_EQ(e->super.allocated, 0u);
    EXPECT_TRUE(zv_type_is_inheritor(zv_type_get(e.get()), &zv__buffer));
}

TEST(StringTest, SetAppendInsert)
{
    StringPtr s = make("");
    // The length limits what is taken, so three characters of "abcdef" are stored and the size is
    // 3.
    EXPECT_STREQ(zv_string_set_data2(s.get(), "abcdef", 3), "abc");
    EXPECT_EQ(zv_string_size(s.get()), 3u);
    EXPECT_STREQ(zv_string_append2(s.get(), "xyz", 2), "abcxy");
    EXPECT_STREQ(zv_string_append(s.get(), "!"), "abcxy!");
    // Nothing appended: NULL, text kept.
    EXPECT_EQ(zv_string_append(s.get(), ""), nullptr);
    EXPECT_STREQ(zv_string_data(s.get()), "abcxy!");

    EXPECT_STREQ(zv_string_insert(s.get(), 0, ">"), ">abcxy!");
    // Position 4 lies behind ">abc", and just two of the three characters are taken, so "12" goes
    // in front of "xy!".
    EXPECT_STREQ(zv_string_insert2(s.get(), 4, "123", 2), ">abc12xy!");
    // A position equal to the size is valid and appends. One beyond the end is refused with null
    // and changes nothing, as the size of 10 shows.
    EXPECT_STREQ(zv_string_insert(s.get(), zv_string_size(s.get()), "<"), ">abc12xy!<");
    EXPECT_EQ(zv_string_insert(s.get(), 100, "x"), nullptr);
    EXPECT_EQ(zv_string_size(s.get()), 10u);

    // Appending on an empty string sets it.
    StringPtr e = make("");
    EXPECT_STREQ(zv_string_append(e.get(), "q"), "q");
}

TEST(StringTest, EditsWithItsOwnText)
{
    // The source lies in the string's own memory, which growing may move.
    StringPtr s((zv_string*)zv_type_new(&zv__string, zv__buffer_param_step, ZV_P(8), zv__string_param_data,
                                        ZV_P("abcdef"), 0));
    ASSERT_NE(s, nullptr);
    // With its terminator the text grows from 7 to 13 bytes while the source pointer still refers
    // to the old place. The function has to notice this before it moves or frees that memory.
    EXPECT_STREQ(zv_string_append(s.get(), zv_string_data(s.get())), "abcdefabcdef");
    // The source also spans the insert position. Moving the tail away to make room would change
    // the bytes still to be copied, so the 12 characters must be read as they were before the
    // edit.
    EXPECT_STREQ(zv_string_insert(s.get(), 1, zv_string_data(s.get())), "aabcdefabcdefbcdefabcdef");
    // Offset 20 of the 24 characters leaves "cdef". Source and destination overlap in one buffer.
    EXPECT_STREQ(zv_string_set_data(s.get(), zv_string_data(s.get()) + 20), "cdef");
}

TEST(StringTest, EraseMidAndTrim)
{
    StringPtr s = make("abcdef");
    EXPECT_STREQ(zv_string_erase(s.get(), 1, 2), "adef");
    // A length past the end is cut to what is there. A position at the end has nothing to erase
    // and gives null, with the text kept.
    EXPECT_STREQ(zv_string_erase(s.get(), 2, 100), "ad");
    EXPECT_EQ(zv_string_erase(s.get(), 2, 1), nullptr);
    EXPECT_EQ(zv_string_size(s.get()), 2u);

    // Keeps the given part and drops the rest. The length is cut at the end of the text, a
    // position equal to the size is accepted, and one beyond it is refused.
    struct Case {
        const char* text;
        zv_u32_t pos, size;
        const char* want; // nullptr: refused, text unchanged
    } mids[] = {
        {"abcdef", 2, 10, "cdef"},
        {"abcdef", 1, 2, "bc"},
        {"abcdef", 6, 1, ""},
        {"abcdef", 7, 1, nullptr},
    };
    for (const Case& c : mids) {
        // A new string for each row, as the call edits in place.
        StringPtr m = make(c.text);
        char* r = zv_string_mid(m.get(), c.pos, c.size);
        if (c.want) {
            EXPECT_STREQ(r, c.want);
            EXPECT_EQ(zv_string_size(m.get()), strlen(c.want));
        } else {
            EXPECT_EQ(r, nullptr);
            EXPECT_STREQ(zv_string_data(m.get()), c.text);
        }
    }

    // The object's trims remove tabs and line ends as well as spaces, unlike the plain zv_rtrim,
    // which stops at a tab.
    struct Trim {
        const char* text;
        const char* left;
        const char* right;
    } trims[] = {
        {"  ab", "ab", "  ab"},
        {"ab", "ab", "ab"},
        {"", "", ""},
        {"\t\n ab \r\n", "ab \r\n", "\t\n ab"},
        {"   ", "", ""},
    };
    for (const Trim& t : trims) {
        // Left and right trims work on separate objects, so that neither sees the other's result.
        StringPtr l = make(t.text);
        EXPECT_STREQ(zv_string_ltrim(l.get()), t.left);
        EXPECT_EQ(zv_string_size(l.get()), strlen(t.left));
        StringPtr r = make(t.text);
        EXPECT_STREQ(zv_string_rtrim(r.get()), t.right);
        EXPECT_EQ(zv_string_size(r.get()), strlen(t.right));
    }
}

TEST(StringTest, ReferredTextIsNeverWritten)
{
    // An array and not a literal: a stray write would change it visibly, which the comparisons
    // below check.
    char caller[] = " a,b ";
    StringPtr s = make("");
    zv_string_refer_data(s.get(), caller);
    EXPECT_STREQ(zv_string_rtrim(s.get()), " a,b");
    EXPECT_STREQ(caller, " a,b ");

    // Refers to the caller's text again, because the trimmed string no longer reads the same as
    // it.
    zv_string_refer_data(s.get(), caller);
    // Splitting puts terminators into the text, so for referred text it has to work on a copy of
    // its own.
    zv_list* pieces = zv_string_split2(s.get(), ",", 0, 100, zv_string_find2);
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces_of(pieces), (Strings{" a", "b "}));
    EXPECT_STREQ(caller, " a,b ");
}

TEST(StringTest, FindAndReverseFind)
{
    // size limits the characters looked at, forward from pos for find and backward up to and
    // including pos for rfind, and a match must lie wholly inside. In "abcabc" a reverse search
    // from 4 cannot use the "abc" at 3, as it ends at 5, so it returns 0. From 5 with size 3 it
    // looks at 3 to 5 and returns 3.
    struct Case {
        const char* text;
        const char* data;
        zv_u32_t pos, size;
        zv_s32_t find, rfind;
    } cases[] = {
        {"abcd", "bc", 0, 100, 1, -1},
        {"abcd", "bc", 2, 100, -1, 1},
        {"abcd", "bc", 3, 100, -1, 1},
        {"aaab", "aab", 0, 100, 1, -1},      // overlaps a failed partial match
        {"abcabc", "abc", 5, 100, -1, 3},
        {"abcabc", "abc", 4, 100, -1, 0},
        {"abcabc", "abc", 5, 3, -1, 3},      // within the 3 characters up to 5
        {"abcabc", "abc", 5, 2, -1, -1},
        {"abcd", "cd", 0, 3, -1, -1},        // not within 3 characters from 0
        {"abcd", "cd", 0, 4, 2, -1},
        {"abcd", "", 0, 100, -1, -1},
        {"abcd", "d", 4, 100, -1, -1},       // pos at the end
        {"ababab", "bab", 0, 100, 1, -1},
        {"ababab", "bab", 5, 100, -1, 3},
    };
    for (const Case& c : cases) {
        StringPtr s = make(c.text);
        zv_u32_t fs = 0;
        EXPECT_EQ(zv_string_find2(s.get(), c.data, c.pos, c.size, &fs), c.find)
            << c.text << " " << c.data << " " << c.pos;
        // The matched length is checked on a hit only. After a miss it has no meaning.
        if (c.find >= 0) {
            EXPECT_EQ(fs, strlen(c.data));
        }
        fs = 0;
        EXPECT_EQ(zv_string_rfind2(s.get(), c.data, c.pos, c.size, &fs), c.rfind)
            << c.text << " " << c.data << " " << c.pos;
        if (c.rfind >= 0) {
            EXPECT_EQ(fs, strlen(c.data));
        }
    }
    StringPtr s = make("abc");
    // Without text to search for the result is a plain miss, and the pointer for the length may be
    // null here.
    EXPECT_EQ(zv_string_find2(s.get(), nullptr, 0, 3, nullptr), -1);
}

TEST(StringTest, WildcardAndRegexpFindAreNotSupported)
{
    StringPtr s = make("abc");
    TraceCapture cap;
    zv_u32_t fs = 0;
    // These return the same -1 as a search without a match. The trace line is what tells the two
    // apart.
    EXPECT_EQ(zv_string_find_wildcard2(s.get(), "a*", 0, 3, &fs), -1);
    EXPECT_EQ(zv_string_find_regexp2(s.get(), "a.", 0, 3, &fs), -1);
    EXPECT_TRUE(cap.has("Not support"));
}

TEST(StringTest, SplitKeepsPiecesBehindTheFirst)
{
    StringPtr s = make("a,b,c");
    zv_list* pieces = zv_string_split2(s.get(), ",", 0, 100, zv_string_find2);
    ASSERT_NE(pieces, nullptr);
    // The list belongs to the string, so the caller does not free it and must not use it after the
    // string is gone.
    EXPECT_EQ(pieces, zv_string_list(s.get()));
    EXPECT_EQ(pieces_of(pieces), (Strings{"a", "b", "c"}));
    // The string itself shrinks to the first piece. Code that needs the whole text has to copy it
    // before splitting.
    EXPECT_STREQ(zv_string_data(s.get()), "a");
    EXPECT_EQ(zv_string_size(s.get()), 1u);

    // A range that ends before the second comma splits once; a start behind
    // the first comma keeps it in the first piece.
    StringPtr r = make("a,b,c");
    // The two characters from 0 contain the comma at 1 but not the one at 3, so the rest stays in
    // one piece.
    EXPECT_EQ(pieces_of(zv_string_split2(r.get(), ",", 0, 2, zv_string_find2)), (Strings{"a", "b,c"}));
    StringPtr t = make("a,b,c");
    EXPECT_EQ(pieces_of(zv_string_split2(t.get(), ",", 2, 100, zv_string_find2)), (Strings{"a,b", "c"}));
    // Multi-character separators, empty pieces, and a separator at the end.
    StringPtr m = make("x::::y::");
    EXPECT_EQ(pieces_of(zv_string_split2(m.get(), "::", 0, 100, zv_string_find2)), (Strings{"x", "", "y", ""}));
    // Splitting again reuses the list.
    StringPtr n = make("p|q");
    zv_list* first = zv_string_split2(n.get(), "|", 0, 100, zv_string_find2);
    zv_string_set_data(n.get(), "1|2|3");
    // The same list is filled anew, so pointers to the earlier pieces must not be kept over a
    // second split.
    EXPECT_EQ(zv_string_split2(n.get(), "|", 0, 100, zv_string_find2), first);
    EXPECT_EQ(pieces_of(first), (Strings{"1", "2", "3"}));
}

TEST(StringTest, DisplaceReplacesEveryMatchInRange)
{
    // The search goes on behind each match, so "aaaa" has two matches of "aa", at 0 and 2, and
    // becomes "bb". A pos of 2 lies behind the first comma and leaves it alone.
    struct Case {
        const char* text;
        const char* data;
        const char* repl;
        zv_u32_t pos, size;
        const char* want;
    } cases[] = {
        {"a,b,c", ",", ";;", 0, 100, "a;;b;;c"},
        {"a,b,c", ",", "", 0, 100, "abc"},
        {"a,b,c", ",", ";", 2, 100, "a,b;c"},
        {"D:\\dir\\file", "\\", "/", 0, 100, "D:/dir/file"},
        {"none", ",", ";", 0, 100, "none"},
        {"aaaa", "aa", "b", 0, 100, "bb"},
    };
    for (const Case& c : cases) {
        StringPtr s = make(c.text);
        // The replacement comes before the text to find, the other way round than in zv_strrepl.
        EXPECT_STREQ(zv_string_displace2(s.get(), c.repl, c.data, c.pos, c.size, zv_string_find2), c.want) << c.text;
        EXPECT_EQ(zv_string_size(s.get()), strlen(c.want));
    }
}

TEST(StringTest, MatchAndListMatch)
{
    StringPtr s = make("abcd");
    // A match must fill the range exactly. The length of 100 is first cut to the 4 characters
    // there are.
    EXPECT_TRUE(zv_string_match2(s.get(), "abcd", 0, 100, zv_string_find2));
    EXPECT_FALSE(zv_string_match2(s.get(), "abc", 0, 100, zv_string_find2)); // length cut to 4
    EXPECT_TRUE(zv_string_match2(s.get(), "abc", 0, 3, zv_string_find2));
    EXPECT_TRUE(zv_string_match2(s.get(), "bc", 1, 2, zv_string_find2));
    // The range from 1 is "bcd". "cd" is found in it, but neither starts at 1 nor has the range's
    // length.
    EXPECT_FALSE(zv_string_match2(s.get(), "cd", 1, 100, zv_string_find2));
    // A string that was not split counts as a list of one, so a match gives index 0.
    EXPECT_EQ(zv_string_list_match_one2(s.get(), "abcd", 0, 100, zv_string_find2), 0);
    EXPECT_EQ(zv_string_list_match_one2(s.get(), "x", 0, 100, zv_string_find2), -1);

    StringPtr l = make("x,yy,z");
    zv_string_split2(l.get(), ",", 0, 100, zv_string_find2);
    EXPECT_EQ(zv_string_list_match_one2(l.get(), "yy", 0, 100, zv_string_find2), 1);
    EXPECT_EQ(zv_string_list_match_one2(l.get(), "z", 0, 100, zv_string_find2), 2);
    // Pieces are compared whole, so "y" does not match "yy".
    EXPECT_EQ(zv_string_list_match_one2(l.get(), "y", 0, 100, zv_string_find2), -1);
}

TEST(StringTest, CopyAndCloneOwnTheirPieces)
{
    StringPtr s = make("a,b,c");
    zv_string_split2(s.get(), ",", 0, 100, zv_string_find2);
    // The clone gets a list of its own. Copying the piece pointers as they are would leave them
    // aimed at the original's memory.
    StringPtr c(zv_string_clone(s.get()));
    ASSERT_NE(c, nullptr);
    s.reset(); // the clone's pieces must not point into the deleted original
    ASSERT_NE(zv_string_list(c.get()), nullptr);
    EXPECT_EQ(pieces_of(zv_string_list(c.get())), (Strings{"a", "b", "c"}));
    EXPECT_STREQ(zv_string_data(c.get()), "a");

    // Copying a string without pieces drops the target's list.
    StringPtr plain = make("xyz");
    // The target comes first and the source second.
    EXPECT_TRUE(zv_string_copy(c.get(), plain.get()));
    EXPECT_EQ(zv_string_list(c.get()), nullptr);
    EXPECT_STREQ(zv_string_data(c.get()), "xyz");

    // A clone of a string that refers to a caller's text reads the same text.
    const char* outside = "outside";
    StringPtr r = make("");
    zv_string_refer_data(r.get(), outside);
    StringPtr rc(zv_string_clone(r.get()));
    ASSERT_NE(rc, nullptr);
    EXPECT_STREQ(zv_string_data(rc.get()), "outside");
    // The text is a literal, so appending has to give the clone memory of its own before it
    // writes.
    EXPECT_STREQ(zv_string_append(rc.get(), "!"), "outside!");
    EXPECT_STREQ(outside, "outside");
}

} // namespace
