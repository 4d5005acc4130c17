// Built into the test programs of the thread sanitizer's build only.
//
// Qt is not built with the sanitizer, and its locks wait on futexes in its own
// code, so the sanitizer cannot see that a QMutex, QReadWriteLock,
// QWaitCondition or QSemaphore orders the threads that share it: every access
// these guard would be reported as a race. The program's own definitions of the
// calls our code makes come first; each calls Qt's and tells the sanitizer the
// order the call gives. Qt's calls from inside its own library still go to its
// own code, where the sanitizer looks at nothing. A function handed to another
// thread's event loop (QMetaObject::invokeMethod) is wrapped so that what the
// caller did before comes before the call, and, when the caller waits for it,
// the call before what the caller does after. A signal's queued calls reach
// their receivers through the receiving threads' event queues, which Qt locks;
// as the sanitizer cannot tell which queue a signal fills, every signal counts
// as coming before every queued call that is run after it. A QThread's end
// comes before a wait for it that returns true and before it is seen finished.
// A task handed to a QThreadPool is wrapped likewise: its start comes before
// its run, and its run before a wait for the pool that returns true.
//
// Likewise the sanitizer knows the C library's timed locks only by their older
// names: the standard library's timed mutexes lock with a deadline on the
// steady clock, through calls it does not intercept, so those go to the calls
// with a deadline on the real-time clock, which it does.

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>

namespace {

// Qt's own definition of a member function, called with the object first.
template <class Function>
Function qtOwn(const char* symbol)
{
    void* found = dlsym(RTLD_NEXT, symbol);
    if (!found) {
        std::fprintf(stderr, "no %s in the Qt library\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

bool acquiredIf(bool taken, const void* lock)
{
    if (taken)
        __tsan_acquire(const_cast<void*>(lock));
    return taken;
}

// The same moment on the real-time clock.
timespec realTimeDeadline(clockid_t clock, const timespec* deadline)
{
    if (clock == CLOCK_REALTIME)
        return *deadline;
    timespec now{};
    timespec realNow{};
    clock_gettime(clock, &now);
    clock_gettime(CLOCK_REALTIME, &realNow);
    constexpr long long nanosecondsPerSecond = 1000000000LL;
    const long long left = (deadline->tv_sec - now.tv_sec) * nanosecondsPerSecond + (deadline->tv_nsec - now.tv_nsec);
    const long long at = realNow.tv_sec * nanosecondsPerSecond + realNow.tv_nsec + (left > 0 ? left : 0);
    return timespec{time_t(at / nanosecondsPerSecond), long(at % nanosecondsPerSecond)};
}

class SanitizedSlot : public QtPrivate::QSlotObjectBase
{
public:
    SanitizedSlot(QtPrivate::QSlotObjectBase* slot, void* answered)
        : QSlotObjectBase(&impl), slot(slot), answered(answered)
    {
    }

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** arguments, bool* result)
    {
        auto* wrapper = static_cast<SanitizedSlot*>(self);
        switch (which) {
        case Destroy:
            wrapper->slot->destroyIfLastRef();
            delete wrapper;
            break;
        case Call:
            __tsan_acquire(wrapper);
            wrapper->slot->call(receiver, arguments);
            if (wrapper->answered)
                __tsan_release(wrapper->answered);
            break;
        case Compare:
            *result = wrapper->slot->compare(arguments);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* slot;
    // The caller's mark while it waits for the call; null when it does not.
    void* answered;
};

} // namespace

// Each start also connects the thread's finished signal, which the thread
// sends itself as it ends, to a mark on the thread object.
void QThread::start(Priority priority)
{
    using Connect = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**,
                                                QtPrivate::QSlotObjectBase*, Qt::ConnectionType, const int*,
                                                const QMetaObject*);
    static const auto own = qtOwn<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    static const auto connect = qtOwn<Connect>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    static const auto finished = qtOwn<void*>("_ZN7QThread8finishedENS_14QPrivateSignalE");
    static const auto meta = qtOwn<const QMetaObject*>("_ZN7QThread16staticMetaObjectE");
    // A pointer to a member function that is not virtual: its address and no
    // adjustment.
    struct
    {
        void* function;
        std::ptrdiff_t adjustment;
    } signal{finished, 0};
    QThread* thread = this;
    const auto ended = [thread] { __tsan_release(thread); };
    auto* slot = new QtPrivate::QFunctorSlotObject<decltype(ended), 0, QtPrivate::List<>, void>(ended);
    // The connection's handle is never destroyed, so that a program without Qt
    // links without its destructor; the connection ends with the thread object.
    void* handle = ::operator new(sizeof(QMetaObject::Connection));
    new (handle) QMetaObject::Connection(
        connect(this, reinterpret_cast<void**>(&signal), this, nullptr, slot, Qt::DirectConnection, nullptr, meta));
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto own = qtOwn<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    return acquiredIf(own(this, deadline), this);
}

bool QThread::wait(unsigned long time)
{
    static const auto own = qtOwn<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    return acquiredIf(own(this, time), this);
}

bool QThread::isFinished() const
{
    static const auto own = qtOwn<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    return acquiredIf(own(this), this);
}

// Qt's own is empty. Defined here, it also gives the wrapper below the table
// of virtual functions it shares with Qt, so that a program without Qt links.
QRunnable::~QRunnable() = default;

namespace {

// What the pools' runs and the waits for them share.
char pooledRuns;

class SanitizedRunnable : public QRunnable
{
public:
    explicit SanitizedRunnable(QRunnable* task) : task(task) { setAutoDelete(true); }

    void run() override
    {
        __tsan_acquire(this);
        const bool deleteTask = task->autoDelete();
        task->run();
        __tsan_release(&pooledRuns);
        if (deleteTask)
            delete task;
    }

private:
    QRunnable* task;
};

} // namespace

void QThreadPool::start(QRunnable* runnable, int priority)
{
    static const auto own = qtOwn<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    auto* wrapper = new SanitizedRunnable(runnable);
    __tsan_release(wrapper);
    own(this, wrapper, priority);
}

bool QThreadPool::tryStart(QRunnable* runnable)
{
    static const auto own = qtOwn<bool (*)(QThreadPool*, QRunnable*)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    auto* wrapper = new SanitizedRunnable(runnable);
    __tsan_release(wrapper);
    if (own(this, wrapper))
        return true;
    delete wrapper;
    return false;
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto own = qtOwn<bool (*)(QThreadPool*, int)>("_ZN11QThreadPool11waitForDoneEi");
    return acquiredIf(own(this, msecs), &pooledRuns);
}

namespace {
// What signals and the queued calls after them share.
char queuedCalls;
} // namespace

void QMetaObject::activate(QObject* sender, const QMetaObject* meta, int localSignalIndex, void** arguments)
{
    static const auto own =
        qtOwn<void (*)(QObject*, const QMetaObject*, int, void**)>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&queuedCalls);
    own(sender, meta, localSignalIndex, arguments);
}

// Our classes' tables of virtual functions lead here; Qt's own lead to Qt.
bool QObject::event(QEvent* event)
{
    static const auto own = qtOwn<bool (*)(QObject*, QEvent*)>("_ZN7QObject5eventEP6QEvent");
    if (event->type() == QEvent::MetaCall)
        __tsan_acquire(&queuedCalls);
    return own(this, event);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret)
{
    static const auto own = qtOwn<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    // Looked up like the rest, so that a program without Qt links without it.
    static const auto threadOf = qtOwn<QThread* (*)(const QObject*)>("_ZNK7QObject6threadEv");
    static const auto currentThread = qtOwn<QThread* (*)()>("_ZN7QThread13currentThreadEv");
    const bool here = object && threadOf(object) == currentThread();
    const bool waits = type == Qt::BlockingQueuedConnection || type == Qt::DirectConnection ||
                       (type == Qt::AutoConnection && here);
    char answered = 0;
    auto* wrapper = new SanitizedSlot(slot, waits ? &answered : nullptr);
    __tsan_release(wrapper);
    const bool invoked = own(object, wrapper, type, ret);
    if (waits)
        __tsan_acquire(&answered);
    return invoked;
}

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline) noexcept
{
    const timespec realTime = realTimeDeadline(clock, deadline);
    return pthread_mutex_timedlock(mutex, &realTime);
}

extern "C" int pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline) noexcept
{
    const timespec realTime = realTimeDeadline(clock, deadline);
    return pthread_rwlock_timedrdlock(lock, &realTime);
}

extern "C" int pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline) noexcept
{
    const timespec realTime = realTimeDeadline(clock, deadline);
    return pthread_rwlock_timedwrlock(lock, &realTime);
}

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = qtOwn<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    own(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = qtOwn<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    return acquiredIf(own(this, timeout), this);
}

void QMutex::unlock() noexcept
{
    static const auto own = qtOwn<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    own(this);
}

// A QBasicMutex takes and leaves its lock inline while nobody waits for it,
// with atomics the sanitizer sees; only waits and wakes go into Qt.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = qtOwn<void (*)(QBasicMutex*)>("_ZN11QBasicMutex12lockInternalEv");
    own(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = qtOwn<bool (*)(QBasicMutex*, int)>("_ZN11QBasicMutex12lockInternalEi");
    return acquiredIf(own(this, timeout), this);
}

void QBasicMutex::unlockInternal() noexcept
{
    static const auto own = qtOwn<void (*)(QBasicMutex*)>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(this);
    own(this);
}

void QReadWriteLock::lockForRead()
{
    static const auto own = qtOwn<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock11lockForReadEv");
    own(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForRead()
{
    static const auto own = qtOwn<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock14tryLockForReadEv");
    return acquiredIf(own(this), this);
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto own = qtOwn<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock14tryLockForReadEi");
    return acquiredIf(own(this, timeout), this);
}

void QReadWriteLock::lockForWrite()
{
    static const auto own = qtOwn<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock12lockForWriteEv");
    own(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForWrite()
{
    static const auto own = qtOwn<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock15tryLockForWriteEv");
    return acquiredIf(own(this), this);
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto own = qtOwn<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock15tryLockForWriteEi");
    return acquiredIf(own(this, timeout), this);
}

void QReadWriteLock::unlock()
{
    static const auto own = qtOwn<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock6unlockEv");
    __tsan_release(this);
    own(this);
}

// Waiting leaves the lock and takes it again before it returns, timed out or not.
bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    static const auto own =
        qtOwn<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    const bool woken = own(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time)
{
    static const auto own =
        qtOwn<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    const bool woken = own(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, QDeadlineTimer deadline)
{
    static const auto own = qtOwn<bool (*)(QWaitCondition*, QReadWriteLock*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    __tsan_release(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, deadline);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, unsigned long time)
{
    static const auto own = qtOwn<bool (*)(QWaitCondition*, QReadWriteLock*, unsigned long)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    __tsan_release(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, time);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

void QSemaphore::acquire(int n)
{
    static const auto own = qtOwn<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
    own(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto own = qtOwn<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
    return acquiredIf(own(this, n), this);
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto own = qtOwn<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    return acquiredIf(own(this, n, timeout), this);
}

void QSemaphore::release(int n)
{
    static const auto own = qtOwn<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    own(this, n);
}
