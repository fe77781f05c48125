// Loads the plug-in given on the command line three times in a row, runs it
// each time and unloads it again. Prints one line per round with the logins
// that arrived and the threads the process has left; exits non-zero at the
// first round that fails.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int threadCount()
{
    char line[256];
    int count = -1;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    while (std::fgets(line, sizeof(line), status))
        if (std::strncmp(line, "Threads:", 8) == 0)
            count = std::atoi(line + 8);
    std::fclose(status);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
        return 2;
    }
    for (int round = 1; round <= 3; ++round) {
        void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!plugin) {
            std::printf("round %d: load failed: %s\n", round, dlerror());
            return 1;
        }
        auto run = reinterpret_cast<int (*)(void)>(dlsym(plugin, "resolver_loader_run"));
        if (!run) {
            std::printf("round %d: no entry: %s\n", round, dlerror());
            return 1;
        }
        const int logins = run();
        if (dlclose(plugin) != 0) {
            std::printf("round %d: unload failed: %s\n", round, dlerror());
            return 1;
        }
        const int threads = threadCount();
        std::printf("round %d: %d logins, %d threads\n", round, logins, threads);
        if (logins != 2 || threads != 1)
            return 1;
    }
    return 0;
}
