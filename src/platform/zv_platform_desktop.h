// The user's desktop side of an installation: special folders, desktop
// entries (the Linux form of shortcuts), small ordered settings files (the
// form of the registry entries the Windows build wrote) and the firewall
// step, which Linux does not have per program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zv_platform.h"

namespace zvplatform {

enum class Folder {
    Home,         // $HOME (or the password entry)
    Config,       // $XDG_CONFIG_HOME or ~/.config
    Data,         // $XDG_DATA_HOME or ~/.local/share
    Applications, // <Data>/applications: the menu's desktop entries
    Desktop,      // XDG_DESKTOP_DIR from user-dirs.dirs, else ~/Desktop
    ProgramFiles, // ~/.local/opt: programs installed by the user
    Temp,         // $TMPDIR or /tmp
};

// Absolute path of the folder without a trailing "/"; empty when the home
// folder is unknown. Nothing is created.
std::string folderPath(Folder folder);

// True for folders an installation must never remove or fill: "/", the home
// folder and the standard folders above (and the parents of ProgramFiles).
bool isProtectedFolder(const std::string& path);

// One argument of a desktop entry's Exec key, quoted by the desktop-entry
// rules ("..." when it holds a reserved character, with ", `, $ and \ escaped
// inside, and "%" doubled), before the key's general string escaping.
std::string desktopExecArgument(const std::string& arg);

struct DesktopEntry {
    std::string name;              // Name=
    std::vector<std::string> exec; // program and arguments
    std::string path;              // working folder (Path=)
    std::string icon;              // Icon= when not empty
};

// The "Exec=" line (without its line break) that desktopEntryText writes for
// `exec`: a program and its arguments, quoted and escaped.
std::string desktopExecLine(const std::vector<std::string>& exec);

// The whole text of an application desktop entry.
std::string desktopEntryText(const DesktopEntry& entry);

// Writes the entry to `file` (replacing it; parent folders created) with mode
// 0755, as launchers expect of trusted entries.
Status writeDesktopEntry(const std::string& file, const DesktopEntry& entry, std::string* error);

// Writes an INI file holding one group with `values` in the given order
// (values quoted and escaped so that QSettings with a UTF-8 codec reads them
// back as the same texts). Parent folders are created; the file is replaced
// through a temporary file and a rename.
Status writeIniFile(const std::string& file, const std::string& group,
                    const std::vector<std::pair<std::string, std::string>>& values, std::string* error);

// An inbound rule for one program: Linux has no per-program firewall rule,
// so this changes nothing and reports Unsupported.
Status addFirewallRule(const std::string& exe);

} // namespace zvplatform
