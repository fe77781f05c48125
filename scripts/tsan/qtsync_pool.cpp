// Part of the preload for ThreadSanitizer runs (see qtsync.c).
// QThreadPool::start(std::function): the function runs on a pool thread with
// no Qt call before it that could be watched, so it is wrapped to see what
// the start published.
#include <dlfcn.h>

#include <QThreadPool>
#include <functional>

extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
extern "C" char qtsync_post_sync;

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    using Real = void (*)(QThreadPool*, std::function<void()>, int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    std::function<void()> wrapped = [fn = std::move(functionToRun)] {
        __tsan_acquire(&qtsync_post_sync);
        fn();
    };
    __tsan_release(&qtsync_post_sync);
    real(this, std::move(wrapped), priority);
}
