// Shared main of the HMI renderer tests: the library is started once, and a failed
// fatal assertion aborts (instead of holding the thread) so death tests see it.
#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
