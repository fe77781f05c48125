// Processes the installer deals with: finding the user's own programs that
// run from a folder, ending one of them safely, and starting a program
// detached. Processes are identified by pid and executable path, never by a
// bare name; programs are started from an argument vector, never through a
// shell.
#pragma once

#include <string>
#include <vector>

#include "zv_platform.h"

namespace zvplatform {

struct ProcessInfo {
    int pid = 0;
    std::string exe; // absolute executable path as the kernel reports it
};

// The executable of `pid`, without the kernel's " (deleted)" mark; empty when
// the process is gone, a zombie, or not readable by us.
std::string processExecutable(int pid);

// Processes of the calling user whose executable lies inside one of
// `folders` (absolute paths; a trailing separator is optional; a folder
// reached through a symbolic link counts as the folder it leads to). Sorted
// by pid.
std::vector<ProcessInfo> processesInside(const std::vector<std::string>& folders);

// Ends `pid` if its executable still is `exe`: SIGTERM, up to `graceMs` for it
// to go, then SIGKILL and a short wait. The path is checked again before each
// signal so that a reused pid is never hit. Ok when the process is gone (or
// was already), Failed when it survives or cannot be signalled.
Status endProcess(int pid, const std::string& exe, int graceMs);

// Starts `program` with `args` (argv[1..]) in `workdir`, detached in its own
// session; the caller neither waits for it nor becomes its parent. Failed with
// the reason in *error when the program could not be executed.
// `setEnv` holds "NAME=value" entries that replace or add to the caller's
// environment for the new program only.
Status startDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, std::string* error,
                     const std::vector<std::string>& setEnv = {});

// True when the dynamic loader finds and loads the shared object `soname`
// (as a program needing it would); it is unloaded again.
bool libraryAvailable(const std::string& soname);

// True when `path` is a regular file that the caller may execute.
bool isExecutableFile(const std::string& path);

} // namespace zvplatform
