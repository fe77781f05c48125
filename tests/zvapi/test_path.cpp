// Path texts and the path object: joining, parents, components, the
// absolute form with "." and ".." resolved, for POSIX and drive-letter paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "zv_path.h"

namespace {

// Runs the path text functions and the path object against tables of input and expected text. The
// functions that edit text in place work on a Work buffer, and the tests check both the returned
// pointer and the text left behind, so a refusal must also show that nothing changed. Path objects
// are held by a PathPtr, which gives them back through zv_type_delete even when an ASSERT leaves
// the test early. The only outside state is the current directory of the process, which the
// relative cases read at run time.
struct PathDeleter {
    void operator()(zv_path* p) const { zv_type_delete(p); }
};
using PathPtr = std::unique_ptr<zv_path, PathDeleter>;

std::string cwd()
{
    char buf[ZV_PATH_MAX];
    EXPECT_NE(getcwd(buf, sizeof(buf)), nullptr);
    return buf;
}

// The text in a work buffer of the room the in-place functions ask for.
struct Work {
    // std::string::copy writes no terminator, so the zero fill supplies it. The text must
    // therefore be shorter than ZV_PATH_MAX; the longest one used here has ZV_PATH_MAX - 2
    // characters.
    explicit Work(const std::string& s) : buf(ZV_PATH_MAX, '\0') { s.copy(&buf[0], s.size()); }
    char* data() { return &buf[0]; }
    // Goes through c_str() to stop at the first NUL. The buffer itself keeps its full length, so
    // comparing it directly would compare the padding too.
    std::string str() const { return buf.c_str(); }
    std::string buf;
};

// Gives a missing component a visible text of its own, so that null and an empty component stay
// different in comparisons and in failure output.
const char* or_null(const char* s)
{
    return s ? s : "(null)";
}

TEST(PathTest, PathcatJoinsWithOneSeparator)
{
    struct Case {
        const char* a;
        const char* b;
        const char* want;
    } cases[] = {
        {"a/", "/b", "a/b"},
        {"", "b", "b"},
        {"a", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a\\", "b", "a\\b"},
        {"a", "\\b", "a/b"},
        {"a/", "//b", "a//b"}, // only one separator is dropped
        {"", "/b", "/b"},      // nothing to join onto: b stays absolute
        {"/", "etc", "/etc"},
    };
    // A separator that ends the first text is kept as written, so "a\\" + "b" gives "a\\b". One
    // that starts the second is dropped and '/' is put in, so "a" + "\\b" gives "a/b".
    for (const Case& c : cases) {
        Work w(c.a);
        EXPECT_EQ(zv_pathcat(w.data(), c.b), w.data());
        EXPECT_EQ(w.str(), c.want) << c.a << " + " << c.b;
    }
}

TEST(PathTest, ParentSubNameExtension)
{
    struct Par {
        const char* path;
        const char* want; // nullptr: no separator, text unchanged
    } pars[] = {
        {"/a", "/"},
        {"D:/a/b/", "D:/a"},
        {"abc", nullptr},
        {"/home/u/f.txt", "/home/u"},
        {"a\\b", "a"},
        {"D:/a", "D:"},
        {"/", nullptr},
        {"", nullptr},
    };
    // One trailing separator does not count as a level: "D:/a/b/" gives "D:/a". The parent loses
    // its own separator, as in "D:/a" to "D:", except at the POSIX root, where "/a" must give "/"
    // and not an empty text.
    for (const Par& c : pars) {
        Work w(c.path);
        char* r = zv_pathpar(w.data());
        if (c.want) {
            EXPECT_EQ(r, w.data());
            EXPECT_EQ(w.str(), c.want) << c.path;
        } else {
            // "/" ends up here as well, so null means there is no parent to go to, even though the
            // text holds a separator.
            EXPECT_EQ(r, nullptr) << c.path;
            EXPECT_EQ(w.str(), c.path);
        }
    }

    struct Comp {
        const char* path;
        const char* sub;
        const char* nme;
        const char* ext;
    } comps[] = {
        {"D:/a/b", "b", "b", nullptr},
        {"dir/file.tar.gz", "file.tar.gz", "file.tar", "gz"},
        {"d.x/file", "file", "file", nullptr},
        {"README", nullptr, "README", nullptr},
        {"a\\b.c", "b.c", "b", "c"},
        {"a/b/", "b/", "", nullptr}, // the sub search ignores the trailing separator
    };
    // Without a separator there is no sub part, yet the name is still the whole text, as "README"
    // shows. Only a dot in the last component starts an extension: "d.x/file" has none, and
    // "file.tar.gz" splits at its last dot.
    for (const Comp& c : comps) {
        EXPECT_STREQ(or_null(zv_pathsub(c.path)), or_null(c.sub)) << c.path;
        EXPECT_STREQ(or_null(zv_pathext(c.path)), or_null(c.ext)) << c.path;
        Work w(c.path);
        EXPECT_STREQ(zv_pathnme(w.data()), c.nme) << c.path;
    }
}

TEST(PathTest, AbsoluteTestsAndFirstSeparator)
{
    EXPECT_TRUE(zv_is_path_absolute("/a"));
    // The drive prefix alone makes a path absolute; no separator has to follow the colon.
    EXPECT_TRUE(zv_is_path_absolute("D:x"));
    EXPECT_TRUE(zv_is_path_absolute("D:\\x"));
    EXPECT_FALSE(zv_is_path_absolute("a/b"));
    EXPECT_FALSE(zv_is_path_absolute(""));
    EXPECT_FALSE(zv_is_path_absolute("."));

    EXPECT_STREQ(zv_pathsubs("D:/a/b"), "a/b");
    EXPECT_STREQ(zv_pathsubs("/a"), "a");
    // Text without a separator yields an empty string, not null, so the result can be read without
    // a check.
    EXPECT_STREQ(zv_pathsubs("abc"), "");
    // Null breaks a precondition and ends the process. The death test runs the call in a child, so
    // the other tests go on.
    EXPECT_DEATH(zv_pathsubs(nullptr), "");
}

TEST(PathTest, PathabsResolvesDotComponents)
{
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"D:/a/./b/../c", "D:/a/c"},
        {"D:/../x", "D:/x"},
        {"/../../x", "/x"},
        {"/a/b/../../c/", "/c/"},
        {"/a/b/c/../../d", "/a/d"},
        {"D:\\dir\\sub\\..\\file.txt", "D:\\dir\\file.txt"},
        {"/a//../b", "/b"},
        {"/a/./././b", "/a/b"},
        // Only whole components count.
        {"D:/a./b", "D:/a./b"},
        {"D:/b../c", "D:/b../c"},
        {"/a/.../b", "/a/.../b"},
        {"/a/.x/b", "/a/.x/b"},
        // A final "." or ".." without a separator behind it is kept.
        {"/a/b/..", "/a/b/.."},
        {"/a/b/.", "/a/b/."},
    };
    // A ".." at the root has nothing to remove and just disappears, as in "/../../x" to "/x". In
    // "/a//../b" the empty component goes together with "a", leaving "/b". Separators stay as
    // written here, so the backslash case keeps its backslashes.
    for (const Case& c : cases) {
        Work w(c.path);
        EXPECT_EQ(zv_pathabs(w.data()), w.data()) << c.path;
        EXPECT_EQ(w.str(), c.want) << c.path;
    }
}

TEST(PathTest, RelativePathsGoBehindTheCurrentDirectory)
{
    const std::string here = cwd();
    struct Case {
        const char* path;
        std::string want;
    } cases[] = {
        {"x/y", here + "/x/y"},
        {"./x/../y", here + "/y"},
        {"\\z", here + "/z"},
    };
    // "\\z" starts with a separator but still counts as relative: its backslash is dropped and the
    // rest is joined with '/'.
    for (const Case& c : cases) {
        Work w(c.path);
        ASSERT_NE(zv_pathabs(w.data()), nullptr) << c.path;
        EXPECT_EQ(w.str(), c.want);
    }
    Work w("x/y");
    EXPECT_NE(zv_pathabs2(w.data()), nullptr);
    EXPECT_EQ(w.str(), here + "/x/y");
}

TEST(PathTest, TooLongResultIsRefusedNotCut)
{
    std::string rel(ZV_PATH_MAX - 2, 'r'); // with the current directory it cannot fit
    Work w(rel);
    EXPECT_EQ(zv_pathabs2(w.data()), nullptr);
    EXPECT_EQ(w.str(), rel);
    // The refused call left the text whole, so the same buffer can serve the second function.
    EXPECT_EQ(zv_pathabs(w.data()), nullptr);
    EXPECT_EQ(w.str(), rel);
}

TEST(PathTest, ObjectNormalisesAndCachesComponents)
{
    struct Case {
        const char* text;
        const char* normal;
        const char* root;
        const char* parent;
        const char* name;
        const char* basename;
        const char* extension;
    } cases[] = {
        {"D:\\dir\\sub\\..\\file.txt", "D:/dir/file.txt", "D:", "D:/dir", "file.txt", "file", "txt"},
        {"/home/u/../v/a.tar.gz", "/home/v/a.tar.gz", "/", "/home/v", "a.tar.gz", "a.tar", "gz"},
        {"/etc", "/etc", "/", "/", "etc", "etc", nullptr},
        {"/", "/", "/", "/", "", "", nullptr},
        {"D:/README", "D:/README", "D:", "D:", "README", "README", nullptr},
        {"/x/.hidden", "/x/.hidden", "/", "/x", ".hidden", "", "hidden"},
    };
    // Unlike the in-place functions, the object turns backslashes into '/'. The parent of "/" is
    // "/" itself, where zv_pathpar returns null. A leading dot counts as an extension dot, so
    // ".hidden" has an empty basename and the extension "hidden".
    for (const Case& c : cases) {
        PathPtr p(zv_path_new(c.text));
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_STREQ(zv_path_data(p.get()), c.normal);
        EXPECT_STREQ(or_null(zv_path_root(p.get())), or_null(c.root)) << c.text;
        EXPECT_STREQ(or_null(zv_path_parent(p.get())), or_null(c.parent)) << c.text;
        EXPECT_STREQ(or_null(zv_path_name(p.get())), or_null(c.name)) << c.text;
        EXPECT_STREQ(or_null(zv_path_basename(p.get())), or_null(c.basename)) << c.text;
        EXPECT_STREQ(or_null(zv_path_extension(p.get())), or_null(c.extension)) << c.text;
        // Cached: the same text comes back.
        EXPECT_EQ(zv_path_name(p.get()), zv_path_name(p.get()));
    }

    PathPtr rel(zv_path_new("README"));
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(std::string(zv_path_data(rel.get())), cwd() + "/README");
    EXPECT_EQ(zv_path_extension(rel.get()), nullptr);
    EXPECT_STREQ(zv_path_basename(rel.get()), "README");

    PathPtr empty(zv_path_new(""));
    ASSERT_NE(empty, nullptr);
    // An empty text stays empty and is not replaced by the current directory, unlike the relative
    // "README" above.
    EXPECT_STREQ(zv_path_data(empty.get()), "");
    EXPECT_TRUE(zv_type_is_inheritor(zv_type_get(empty.get()), &zv__string));
}

TEST(PathTest, AppendRenormalisesAndRefreshesComponents)
{
    PathPtr p(zv_path_new("D:/dir"));
    ASSERT_NE(p, nullptr);
    // Reading the name first fills the cache; without this the check after the append could not
    // notice a stale component.
    EXPECT_STREQ(zv_path_name(p.get()), "dir");
    EXPECT_STREQ(zv_path_append(p.get(), "/sub/../x.txt"), "D:/dir/x.txt");
    EXPECT_STREQ(zv_path_name(p.get()), "x.txt");
    EXPECT_STREQ(zv_path_parent(p.get()), "D:/dir");
    EXPECT_STREQ(zv_path_extension(p.get()), "txt");
    // The ".." takes away "x.txt", the last component of the current text, so "D:/dir/x.txt"
    // becomes "D:/dir/y".
    EXPECT_STREQ(zv_path_append(p.get(), "..\\y"), "D:/dir/y");

    // An empty path takes an absolute component as it is.
    PathPtr e(zv_path_new(""));
    EXPECT_STREQ(zv_path_append(e.get(), "/etc"), "/etc");
    EXPECT_STREQ(zv_path_append(e.get(), "passwd"), "/etc/passwd");

    // Changing the text through the string leaves normalising to the caller.
    zv_string_append(&e->super, "/./x/..");
    // The raw text is "/etc/passwd/./x/.." at this point. The "." goes, but the final ".." has no
    // separator behind it and is kept.
    EXPECT_STREQ(zv_path_normalize(e.get()), "/etc/passwd/x/..");
}

TEST(PathTest, OverlongPathsAreRefused)
{
    std::string longest = "/" + std::string(ZV_PATH_MAX - 2, 'a'); // ZV_PATH_MAX - 1 characters
    PathPtr ok(zv_path_new(longest.c_str()));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(std::string(zv_path_data(ok.get())), longest);

    // ZV_PATH_MAX characters leave no room for the terminating NUL.
    std::string too_long = longest + "b";
    PathPtr bad(zv_path_new(too_long.c_str()));
    EXPECT_EQ(bad, nullptr);

    // A failed append leaves the path and its components as they were.
    PathPtr p(zv_path_new("/base/file.txt"));
    // Caches the name before the append that fails, so the last check covers the cached component
    // as well as the text.
    EXPECT_STREQ(zv_path_name(p.get()), "file.txt");
    EXPECT_EQ(zv_path_append(p.get(), std::string(ZV_PATH_MAX, 'c').c_str()), nullptr);
    EXPECT_STREQ(zv_path_data(p.get()), "/base/file.txt");
    EXPECT_STREQ(zv_path_name(p.get()), "file.txt");
}

} // namespace
