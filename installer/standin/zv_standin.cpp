// Stands in for the installed program (DKManager or DKServer) until the real
// one is built, and in tests: it writes "standin.marker" beside itself with
// its working folder and arguments, and "standin.env" with the language
// variables it was given (NAME=value, those set), then ends, or with "--stay" waits for a
// signal ("--stubborn" also ignores SIGTERM, so only SIGKILL ends it).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <limits.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0)
            stay = true;
        if (std::strcmp(argv[i], "--stubborn") == 0) {
            stay = true;
            std::signal(SIGTERM, SIG_IGN);
        }
    }
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return 1;
    std::string dir(exe, static_cast<size_t>(n));
    dir.resize(dir.rfind('/'));
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    const std::string marker = dir + "/standin.marker";
    const std::string tmp = marker + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%s\n", cwd);
        for (int i = 1; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        std::rename(tmp.c_str(), marker.c_str()); // appears whole or not at all
    }
    const std::string env = dir + "/standin.env";
    if (FILE* f = std::fopen((env + ".tmp").c_str(), "w")) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(name))
                std::fprintf(f, "%s=%s\n", name, v);
        std::fclose(f);
        std::rename((env + ".tmp").c_str(), env.c_str());
    }
    while (stay)
        ::pause();
    return 0;
}
