// Loads the plug-in given on the command line three times in a row, runs it
// each time and unloads it again. Prints one line per round; exits non-zero
// at the first round that fails.
#include <dlfcn.h>

#include <cstdio>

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
        std::printf("round %d: %d logins\n", round, logins);
        if (logins != 2)
            return 1;
    }
    return 0;
}
