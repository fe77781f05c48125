// Special folders, desktop entries and small settings files for the
// installer. Plain files only: no desktop service is called.
#include "zv_platform_desktop.h"
#include "zv_platform_unsupported.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvplatform {

namespace {

// The size test keeps the root: "/opt//" becomes "/opt", while "/" and an empty string come back
// unchanged.
std::string trimSlashes(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// A relative value is treated like an unset one, so callers need only test for empty before taking
// their default.
std::string envPath(const char* name)
{
    const char* v = std::getenv(name);
    return (v && v[0] == '/') ? trimSlashes(v) : std::string();
}

std::string homeFolder()
{
    std::string home = envPath("HOME");
    if (!home.empty())
        return home;
    // getpwuid returns storage that a later call may overwrite, so the folder is copied into a
    // string at once.
    if (const passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_dir && pw->pw_dir[0] == '/')
            return trimSlashes(pw->pw_dir);
    return {};
}

// The file is a dozen short lines; anything far larger is damaged.
constexpr off_t kMaxUserDirsBytes = 64 * 1024;

// XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs; empty when absent.
// Only a small regular file is read: a pipe would wait for a writer, and a
// huge file without line breaks would be taken into memory whole.
std::string desktopFromUserDirs(const std::string& config, const std::string& home)
{
    const std::string file = config + "/user-dirs.dirs";
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxUserDirsBytes)
        return {};
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so a commented-out or indented entry is passed over. A
        // shorter line simply compares unequal.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string v = line.substr(key.size());
        // The length test stops a lone quote from counting as both the opening and the closing
        // one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // With home "/home/u", "$HOME/Desktop" becomes "/home/u/Desktop". A value that is still
        // not absolute is ignored and the search goes on to later lines.
        if (v.compare(0, 5, "$HOME") == 0)
            v = home + v.substr(5);
        if (!v.empty() && v[0] == '/')
            return trimSlashes(v);
    }
    return {};
}

// Creates the missing levels from the top down: "/opt/a//b" tries "/opt", "/opt/a" and "/opt/a/b",
// the empty parts between slashes being skipped. Levels made before a failure are left in place.
bool makePath(const std::string& dir)
{
    if (dir.empty())
        return false;
    std::string cur;
    std::stringstream ss(dir);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        cur += "/" + part;
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST above is also reported for a plain file of that name, so only this check proves that
    // the result is a folder. stat follows links, so a link to a folder passes.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    // For "/a" the cut would leave an empty string, which makePath refuses, so the root is
    // returned instead.
    return slash == std::string::npos || slash == 0 ? std::string("/") : file.substr(0, slash);
}

// Writes through a temporary file beside `file` and a rename, so a reader
// never sees half a file. The temporary file is made under a name of its
// own that did not exist before (never through a link or a file someone
// else put there in advance: the folder may be one another account can
// write in), and its mode is set on the open file.
Status writeWhole(const std::string& file, const std::string& text, mode_t mode, std::string* error)
{
    if (!makePath(parentOf(file))) {
        if (error)
            *error = "cannot create the folder of " + file + ": " + std::strerror(errno);
        return Status::Failed;
    }
    std::string tmp = file + ".XXXXXX";
    // mkostemp overwrites the X's in place, so from here on tmp holds the real name that the
    // rename and the cleanup need.
    const int fd = ::mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "cannot write " + file + ": " + std::strerror(errno);
        return Status::Failed;
    }
    size_t done = 0;
    // write may take only part of the text, so done moves on by what was accepted. An interrupted
    // call is repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; without this the message would carry an
            // unrelated reason.
            if (n == 0)
                errno = ENOSPC;
            break;
        }
        done += size_t(n);
    }
    // mkostemp makes the file owner-only, so the wanted mode is set before the rename makes it
    // visible under its final name. fchmod is not reduced by the umask.
    bool ok = done == text.size() && ::fchmod(fd, mode) == 0;
    // Saved now because close and remove may change errno before the message is built.
    int err = errno;
    // close can still report a failed write. It replaces err only if nothing failed earlier, so
    // the first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        if (error)
            *error = "cannot write " + file + ": " + std::strerror(err);
        return Status::Failed;
    }
    return Status::Ok;
}

// The desktop-entry string type: backslash and line breaks escaped.
std::string entryString(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Values are quoted even when plain, so a comma or semicolon stays part of the text. For example,
// C:\a becomes "C:\\a".
std::string iniValue(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string folderPath(Folder folder)
{
    const std::string home = homeFolder();
    // Temp is the one folder that does not depend on home; the others stop here rather than become
    // paths directly under "/".
    if (home.empty() && folder != Folder::Temp)
        return {};
    std::string v;
    switch (folder) {
    case Folder::Home:
        return home;
    case Folder::Config:
        v = envPath("XDG_CONFIG_HOME");
        return v.empty() ? home + "/.config" : v;
    case Folder::Data:
        v = envPath("XDG_DATA_HOME");
        return v.empty() ? home + "/.local/share" : v;
    case Folder::Applications:
        // Going through folderPath again lets XDG_DATA_HOME move this folder too.
        return folderPath(Folder::Data) + "/applications";
    case Folder::Desktop:
        v = desktopFromUserDirs(folderPath(Folder::Config), home);
        return v.empty() ? home + "/Desktop" : v;
    case Folder::ProgramFiles:
        return home + "/.local/opt";
    case Folder::Temp:
        v = envPath("TMPDIR");
        return v.empty() ? std::string("/tmp") : v;
    }
    return {};
}

// Compares whole paths only: "/opt" and "/opt/" are protected, "/opt/app" is not. An empty path
// counts as protected, so a caller with an unset path is refused.
bool isProtectedFolder(const std::string& path)
{
    const std::string p = trimSlashes(path);
    if (p.empty() || p == "/")
        return true;
    const std::string home = homeFolder();
    const std::string fixed[] = {"/bin", "/boot", "/dev", "/etc", "/home", "/lib", "/lib64", "/media", "/mnt",
                                 "/opt", "/proc", "/root", "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr",
                                 "/usr/local", "/var", "/var/tmp"};
    for (const std::string& f : fixed)
        if (p == f)
            return true;
    if (home.empty())
        return false;
    const std::string standard[] = {home, home + "/.local", home + "/.local/opt", home + "/.local/share",
                                    home + "/.config", home + "/.cache", home + "/Desktop", home + "/Documents", home + "/Downloads",
                                    home + "/Music", home + "/Pictures", home + "/Videos", home + "/Templates",
                                    home + "/Public"};
    for (const std::string& f : standard)
        if (p == f)
            return true;
    // The list above holds the default places; this adds the ones set by the environment. With
    // XDG_DATA_HOME=/srv/d, both ~/.local/share and /srv/d are protected.
    for (Folder f : {Folder::Config, Folder::Data, Folder::Applications, Folder::Desktop, Folder::ProgramFiles,
                     Folder::Temp})
        if (p == folderPath(f))
            return true;
    return false;
}

std::string desktopExecArgument(const std::string& arg)
{
    static const char reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    std::string doubled;
    for (char c : arg) {
        doubled += c;
        // A single % starts a field code in an Exec key, so "50%" is written as "50%%". The sign
        // alone does not call for quotes.
        if (c == '%')
            doubled += '%';
    }
    // An empty argument falls through and becomes "", which keeps its place in the argument list.
    if (!doubled.empty() && doubled.find_first_of(reserved) == std::string::npos)
        return doubled;
    std::string out = "\"";
    for (char c : doubled) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string desktopExecLine(const std::vector<std::string>& exec)
{
    std::string line;
    for (const std::string& a : exec) {
        if (!line.empty())
            line += ' ';
        line += desktopExecArgument(a);
    }
    // This second escaping comes after the quoting, since a reader undoes the two in reverse
    // order. The argument a$b is first quoted as "a\$b" and ends up as "a\\$b" in the file.
    return "Exec=" + entryString(line);
}

// Free texts pass through entryString, so a line break inside a name cannot begin a new key. Path
// and Icon are left out when empty, while Name and Exec are written regardless.
std::string desktopEntryText(const DesktopEntry& entry)
{
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + entryString(entry.name) + "\n";
    text += desktopExecLine(entry.exec) + "\n";
    if (!entry.path.empty())
        text += "Path=" + entryString(entry.path) + "\n";
    if (!entry.icon.empty())
        text += "Icon=" + entryString(entry.icon) + "\n";
    text += "Terminal=false\n";
    return text;
}

Status writeDesktopEntry(const std::string& file, const DesktopEntry& entry, std::string* error)
{
    return writeWhole(file, desktopEntryText(entry), 0755, error);
}

Status writeIniFile(const std::string& file, const std::string& group,
                    const std::vector<std::pair<std::string, std::string>>& values, std::string* error)
{
    // The group and the keys go in as they are, only the values being escaped, so callers must
    // pass plain names. A key given twice is written twice.
    std::string text = "[" + group + "]\n";
    for (const auto& kv : values)
        text += kv.first + "=" + iniValue(kv.second) + "\n";
    return writeWhole(file, text, 0644, error);
}

Status addFirewallRule(const std::string& exe)
{
    (void)exe;
    return reportUnsupported("addFirewallRule");
}

} // namespace zvplatform
