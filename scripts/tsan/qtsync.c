// Preloaded into a ThreadSanitizer run (scripts/tsan.sh), after the
// sanitizer's runtime. Qt is not instrumented, so the sanitizer does not see
// the hand-overs that happen inside QtCore and reports every queued call, lock
// or pool task as a race. This library wraps the Qt functions our code calls
// through the dynamic linker and tells the sanitizer what they order:
//   - QMutex, QBasicMutex's slow paths, QReadWriteLock and QWaitCondition
//     order what they guard, per lock;
//   - a post (invokeMethod, postEvent, a signal emission, a pool start)
//     happens before every event delivered afterwards, on any thread (events
//     are seen through QInternal's event-notify callback). This is coarser
//     than Qt's per-thread queues: it can hide a race between a thread that
//     posts and another thread that merely handles some later event;
//   - a blocking queued call returns after its slot has run;
//   - a pool task (QtConcurrent::run, QThreadPool::start) starts after it was
//     started and its future's end is seen after it finished.
// Calls made inside QtCore itself bind there directly and are not seen; the
// suppressions file lists what remains of that.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdlib.h>

void __tsan_acquire(void *addr);
void __tsan_release(void *addr);

char qtsync_post_sync;
#define post_sync qtsync_post_sync
#define REAL(type, name) static __typeof__(type) real; if (!real) real = (__typeof__(type))dlsym(RTLD_NEXT, name)

void mutex_lock(void *m) __asm__("_ZN6QMutex4lockEv");
void mutex_lock(void *m) { REAL(void (*)(void *), "_ZN6QMutex4lockEv"); real(m); __tsan_acquire(m); }
void mutex_unlock(void *m) __asm__("_ZN6QMutex6unlockEv");
void mutex_unlock(void *m) { REAL(void (*)(void *), "_ZN6QMutex6unlockEv"); __tsan_release(m); real(m); }
bool mutex_trylock(void *m, int t) __asm__("_ZN6QMutex7tryLockEi");
bool mutex_trylock(void *m, int t) { REAL(bool (*)(void *, int), "_ZN6QMutex7tryLockEi"); bool ok = real(m, t); if (ok) __tsan_acquire(m); return ok; }
void bmutex_lock(void *m) __asm__("_ZN11QBasicMutex12lockInternalEv");
void bmutex_lock(void *m) { REAL(void (*)(void *), "_ZN11QBasicMutex12lockInternalEv"); real(m); __tsan_acquire(m); }
void bmutex_unlock(void *m) __asm__("_ZN11QBasicMutex14unlockInternalEv");
void bmutex_unlock(void *m) { REAL(void (*)(void *), "_ZN11QBasicMutex14unlockInternalEv"); __tsan_release(m); real(m); }

void rw_read(void *m) __asm__("_ZN14QReadWriteLock11lockForReadEv");
void rw_read(void *m) { REAL(void (*)(void *), "_ZN14QReadWriteLock11lockForReadEv"); real(m); __tsan_acquire(m); }
void rw_write(void *m) __asm__("_ZN14QReadWriteLock12lockForWriteEv");
void rw_write(void *m) { REAL(void (*)(void *), "_ZN14QReadWriteLock12lockForWriteEv"); real(m); __tsan_acquire(m); }
bool rw_tryread(void *m, int t) __asm__("_ZN14QReadWriteLock14tryLockForReadEi");
bool rw_tryread(void *m, int t) { REAL(bool (*)(void *, int), "_ZN14QReadWriteLock14tryLockForReadEi"); bool ok = real(m, t); if (ok) __tsan_acquire(m); return ok; }
bool rw_trywrite(void *m, int t) __asm__("_ZN14QReadWriteLock15tryLockForWriteEi");
bool rw_trywrite(void *m, int t) { REAL(bool (*)(void *, int), "_ZN14QReadWriteLock15tryLockForWriteEi"); bool ok = real(m, t); if (ok) __tsan_acquire(m); return ok; }
void rw_unlock(void *m) __asm__("_ZN14QReadWriteLock6unlockEv");
void rw_unlock(void *m) { REAL(void (*)(void *), "_ZN14QReadWriteLock6unlockEv"); __tsan_release(m); real(m); }

// QWaitCondition::wait unlocks and relocks the mutex inside QtCore.
bool wc_wait_ms(void *c, void *m, unsigned long t) __asm__("_ZN14QWaitCondition4waitEP6QMutexm");
bool wc_wait_ms(void *c, void *m, unsigned long t) { REAL(bool (*)(void *, void *, unsigned long), "_ZN14QWaitCondition4waitEP6QMutexm"); __tsan_release(m); bool ok = real(c, m, t); __tsan_acquire(m); __tsan_acquire(c); return ok; }
typedef struct { long long a, b; } deadline_t;
bool wc_wait_dl(void *c, void *m, deadline_t d) __asm__("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
bool wc_wait_dl(void *c, void *m, deadline_t d) { REAL(bool (*)(void *, void *, deadline_t), "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer"); __tsan_release(m); bool ok = real(c, m, d); __tsan_acquire(m); __tsan_acquire(c); return ok; }
void wc_one(void *c) __asm__("_ZN14QWaitCondition7wakeOneEv");
void wc_one(void *c) { REAL(void (*)(void *), "_ZN14QWaitCondition7wakeOneEv"); __tsan_release(c); real(c); }
void wc_all(void *c) __asm__("_ZN14QWaitCondition7wakeAllEv");
void wc_all(void *c) { REAL(void (*)(void *), "_ZN14QWaitCondition7wakeAllEv"); __tsan_release(c); real(c); }

// Posts: invokeMethod with a functor, by name, postEvent, signal emission.
bool inv_impl(void *o, void *slot, int type, void *ret) __asm__("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
// A blocking queued call returns to its caller after the slot has run on the
// other thread (a semaphore inside QtCore): the slot object is wrapped so that
// the end of the call releases what the caller acquires on return.
static char block_sync;
typedef void (*slot_impl)(int which, void *self, void *receiver, void **args, bool *ret);
struct slot_base { int ref; slot_impl impl; };
struct slot_wrap { struct slot_base base; struct slot_base *inner; };
static void wrap_impl(int which, void *self, void *receiver, void **args, bool *ret)
{
    struct slot_wrap *w = self;
    if (which == 0) { __tsan_acquire(&block_sync); w->inner->impl(0, w->inner, receiver, args, ret); free(w); return; }
    w->inner->impl(which, w->inner, receiver, args, ret);
    if (which == 1) __tsan_release(&block_sync);
}
bool inv_impl(void *o, void *slot, int type, void *ret) {
    REAL(bool (*)(void *, void *, int, void *), "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&post_sync);
    struct slot_wrap *w = malloc(sizeof *w);
    w->base.ref = 1; w->base.impl = wrap_impl; w->inner = slot;
    bool ok = real(o, w, type, ret);
    if ((type & 0x7f) == 3) __tsan_acquire(&block_sync);
    return ok;
}
// Invocation by name: the arguments are copied and posted inside QtCore.
typedef struct { const void *name; void *data; } qarg;
bool inv_name(void *o, const char *m, int type, qarg r, qarg a0, qarg a1, qarg a2, qarg a3, qarg a4, qarg a5, qarg a6, qarg a7, qarg a8, qarg a9)
    __asm__("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
bool inv_name(void *o, const char *m, int type, qarg r, qarg a0, qarg a1, qarg a2, qarg a3, qarg a4, qarg a5, qarg a6, qarg a7, qarg a8, qarg a9)
{
    REAL(bool (*)(void *, const char *, int, qarg, qarg, qarg, qarg, qarg, qarg, qarg, qarg, qarg, qarg, qarg),
         "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(&post_sync);
    bool ok = real(o, m, type, r, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    __tsan_acquire(&post_sync);
    return ok;
}
void post_event(void *o, void *e, int p) __asm__("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
void post_event(void *o, void *e, int p) { REAL(void (*)(void *, void *, int), "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi"); __tsan_release(&post_sync); real(o, e, p); }
void activate(void *s, const void *mo, int i, void **a) __asm__("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
void activate(void *s, const void *mo, int i, void **a) { REAL(void (*)(void *, const void *, int, void **), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv"); __tsan_release(&post_sync); real(s, mo, i, a); }

// Delivery: every event goes through QCoreApplication::notifyInternal2,
// which runs the registered EventNotifyCallback first.
typedef bool (*qcb)(void **);
extern bool qinternal_register(int which, qcb cb) __asm__("_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE");
static bool on_notify(void **data) { (void)data; __tsan_acquire(&post_sync); return false; }
__attribute__((constructor)) static void init(void) { qinternal_register(0 /* EventNotifyCallback */, on_notify); }

// Thread pool and futures: a runnable started from our code begins (for
// QtConcurrent::run) with isCanceled() on the pool thread and ends with
// reportFinished(); the watcher learns of it through a posted event.
void pool_start(void *p, void *r, int prio) __asm__("_ZN11QThreadPool5startEP9QRunnablei");
void pool_start(void *p, void *r, int prio) { REAL(void (*)(void *, void *, int), "_ZN11QThreadPool5startEP9QRunnablei"); __tsan_release(&post_sync); real(p, r, prio); }
bool pool_trystart(void *p, void *r) __asm__("_ZN11QThreadPool8tryStartEP9QRunnable");
bool pool_trystart(void *p, void *r) { REAL(bool (*)(void *, void *), "_ZN11QThreadPool8tryStartEP9QRunnable"); __tsan_release(&post_sync); return real(p, r); }
bool fi_canceled(const void *f) __asm__("_ZNK20QFutureInterfaceBase10isCanceledEv");
bool fi_canceled(const void *f) { REAL(bool (*)(const void *), "_ZNK20QFutureInterfaceBase10isCanceledEv"); __tsan_acquire(&post_sync); return real(f); }
void fi_finished(void *f) __asm__("_ZN20QFutureInterfaceBase14reportFinishedEv");
void fi_finished(void *f) { REAL(void (*)(void *), "_ZN20QFutureInterfaceBase14reportFinishedEv"); __tsan_release(&post_sync); real(f); }
static char future_ref_sync;
bool fi_deref(const void *f) __asm__("_ZNK20QFutureInterfaceBase6derefTEv");
bool fi_deref(const void *f) { REAL(bool (*)(const void *), "_ZNK20QFutureInterfaceBase6derefTEv"); __tsan_release(&future_ref_sync); bool alive = real(f); __tsan_acquire(&future_ref_sync); return alive; }
void fi_wait(void *f) __asm__("_ZN20QFutureInterfaceBase15waitForFinishedEv");
void fi_wait(void *f) { REAL(void (*)(void *), "_ZN20QFutureInterfaceBase15waitForFinishedEv"); real(f); __tsan_acquire(&post_sync); }
void fi_waitres(void *f, int i) __asm__("_ZN20QFutureInterfaceBase13waitForResultEi");
void fi_waitres(void *f, int i) { REAL(void (*)(void *, int), "_ZN20QFutureInterfaceBase13waitForResultEi"); real(f, i); __tsan_acquire(&post_sync); }
