// Threads and events as waitable kernel objects.
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "kernel_object.h"

namespace bxwin {

// Turns a span into a fixed point in time, so a wait that wakes early and starts again does not
// grow longer. 2500 ms adds 2 s and 500000000 ns.
Deadline::Deadline(DWORD milliseconds) : infinite(milliseconds == INFINITE), when{} {
  // `when` stays zero here and means nothing while `infinite` is set.
  if (infinite) return;
  clock_gettime(CLOCK_MONOTONIC, &when);
  when.tv_sec += milliseconds / 1000;
  when.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
  // Both parts are below one second, so one carry is enough.
  if (when.tv_nsec >= 1000000000) {
    when.tv_sec += 1;
    when.tv_nsec -= 1000000000;
  }
}

namespace {

// A mutex and a monotonic-clock condition variable with a signalled flag.
class Signal {
 public:
  Signal() {
    pthread_mutex_init(&mutex_, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Must be the clock Deadline reads, as pthread_cond_timedwait compares `when` with the
    // condition's own clock; a change of the wall clock then does not move a timeout.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&cond_, &attributes);
    pthread_condattr_destroy(&attributes);
  }
  ~Signal() {
    pthread_cond_destroy(&cond_);
    pthread_mutex_destroy(&mutex_);
  }

  // Waits until `ready()` holds (checked under the lock); `consume` runs under the
  // lock on success.
  template <typename Ready, typename Consume>
  DWORD WaitUntil(DWORD milliseconds, Ready ready, Consume consume) {
    Deadline deadline(milliseconds);
    pthread_mutex_lock(&mutex_);
    // A wake-up proves nothing: it may be spurious, or another waiter may have consumed the state
    // first. A wait of 0 ms also tests `ready` before it can time out, so it works as a poll.
    while (!ready()) {
      int result = deadline.infinite ? pthread_cond_wait(&cond_, &mutex_)
                                     : pthread_cond_timedwait(&cond_, &mutex_, &deadline.when);
      // The state may change just as the time runs out; then the loop ends and the wait counts as
      // a success.
      if (result == ETIMEDOUT && !ready()) {
        pthread_mutex_unlock(&mutex_);
        return WAIT_TIMEOUT;
      }
    }
    // Runs under the same hold of the lock as the check, so two waiters cannot both take one
    // signal.
    consume();
    pthread_mutex_unlock(&mutex_);
    return WAIT_OBJECT_0;
  }

  // Changes state under the lock and wakes every waiter, since waiters on one signal may have
  // different conditions.
  template <typename Change>
  void Update(Change change) {
    pthread_mutex_lock(&mutex_);
    change();
    pthread_cond_broadcast(&cond_);
    pthread_mutex_unlock(&mutex_);
  }

 private:
  pthread_mutex_t mutex_;
  pthread_cond_t cond_;
};

// The kernel's id of the calling thread, asked once per thread: the message loop asks
// for it several times a frame. A fork's child runs as a new thread with the parent's
// thread-local values, so it asks again.
thread_local DWORD t_thread_id = 0;

void ForgetThreadIdInChild() { t_thread_id = 0; }

DWORD CurrentThreadId() {
  if (t_thread_id == 0) {
    // A static local, so the handler is registered once per process, by the first thread that
    // asks.
    static const int forgets_in_child = pthread_atfork(nullptr, nullptr, &ForgetThreadIdInChild);
    (void)forgets_in_child;
    t_thread_id = static_cast<DWORD>(syscall(SYS_gettid));
  }
  return t_thread_id;
}

// The running thread holds a reference of its own, so the creator may close its handle while the
// thread still works. Start, resume and end all go through the one signal.
class ThreadObject : public KernelObject {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
      : start_(start), parameter_(parameter), suspended_(suspended) {}

  // Returns once the new thread has stored its id, so CreateThread can read `id()` right after
  // without the lock.
  bool Launch(SIZE_T stack_size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins the thread; its end is reported through `finished_`.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // A small request is raised to 64 KiB, because pthreads refuses a stack below its minimum.
    // Zero keeps the default size.
    if (stack_size > 0) pthread_attr_setstacksize(&attributes, stack_size < 65536 ? 65536 : stack_size);
    // Taken before pthread_create, as the thread may run to its end and release it before that
    // call returns.
    AddRef();  // the running thread's own reference
    pthread_t thread;
    int result = pthread_create(&thread, &attributes, &ThreadObject::Entry, this);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
      // Gives back the reference meant for the thread that did not start; CreateThread drops the
      // other.
      Release();
      return false;
    }
    // This ends for a suspended thread too, because Entry stores the id before it waits to be
    // resumed.
    signal_.WaitUntil(INFINITE, [this] { return id_ != 0; }, [] {});
    return true;
  }

  DWORD Wait(DWORD milliseconds) override {
    return signal_.WaitUntil(milliseconds, [this] { return finished_; }, [] {});
  }

  // Suspension is a flag, not a count: the first resume of a suspended thread returns 1, later
  // ones 0.
  DWORD Resume() {
    DWORD previous = suspended_ ? 1 : 0;
    signal_.Update([this] { suspended_ = false; });
    return previous;
  }

  BOOL ExitCode(LPDWORD code) {
    // Update is used here for its lock; the waiters it wakes test their condition again and go on
    // waiting.
    signal_.Update([this, code] { *code = finished_ ? exit_code_ : STILL_ACTIVE; });
    return TRUE;
  }

  DWORD id() const { return id_; }

 private:
  static void* Entry(void* self_pointer) {
    auto* self = static_cast<ThreadObject*>(self_pointer);
    self->signal_.Update([self] { self->id_ = CurrentThreadId(); });
    self->signal_.WaitUntil(INFINITE, [self] { return !self->suspended_; }, [] {});
    DWORD code = self->start_(self->parameter_);
    // The code and the flag change in one step, so whoever sees the thread finished also finds its
    // exit code.
    self->signal_.Update([self, code] {
      self->exit_code_ = code;
      self->finished_ = true;
    });
    // May delete the object, so nothing may touch `self` after this.
    self->Release();
    return nullptr;
  }

  Signal signal_;
  LPTHREAD_START_ROUTINE start_;
  LPVOID parameter_;
  bool suspended_;
  bool finished_ = false;
  DWORD exit_code_ = 0;
  DWORD id_ = 0;
};

// A manual-reset event stays set and lets every waiter through until it is reset. Otherwise the
// first waiter to get the lock clears the state, and the others it woke with wait on.
class EventObject : public KernelObject {
 public:
  EventObject(bool manual_reset, bool state) : manual_reset_(manual_reset), state_(state) {}

  DWORD Wait(DWORD milliseconds) override {
    return signal_.WaitUntil(milliseconds, [this] { return state_; },
                             [this] {
                               if (!manual_reset_) state_ = false;
                             });
  }
  void Set(bool state) {
    signal_.Update([this, state] { state_ = state; });
  }

 private:
  Signal signal_;
  bool manual_reset_;
  bool state_;
};

template <typename T>
T* ObjectOfKind(HANDLE handle) {
  // The cast gives null for an object of another kind, so an event's handle passed to ResumeThread
  // is refused.
  auto* object = dynamic_cast<T*>(ObjectFromHandle(handle));
  if (object == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace
}  // namespace bxwin

using namespace bxwin;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD thread_id) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* thread = new ThreadObject(start, parameter, (flags & CREATE_SUSPENDED) != 0);
  if (!thread->Launch(stack_size)) {
    thread->Release();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (thread_id != nullptr) *thread_id = thread->id();
  return thread;
}

DWORD ResumeThread(HANDLE handle) {
  auto* thread = ObjectOfKind<ThreadObject>(handle);
  return thread ? thread->Resume() : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exit_code) {
  auto* thread = ObjectOfKind<ThreadObject>(handle);
  return thread && exit_code ? thread->ExitCode(exit_code) : FALSE;
}

// The name is ignored: two calls with the same name make two separate events.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
  return new EventObject(manual_reset != FALSE, initial_state != FALSE);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR) {
  return new EventObject(manual_reset != FALSE, initial_state != FALSE);
}

BOOL SetEvent(HANDLE handle) {
  auto* event = ObjectOfKind<EventObject>(handle);
  if (event == nullptr) return FALSE;
  event->Set(true);
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto* event = ObjectOfKind<EventObject>(handle);
  if (event == nullptr) return FALSE;
  event->Set(false);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  KernelObject* object = ObjectFromHandle(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
  // File handles stand for descriptors, not counted objects, so they must be sorted out before
  // ObjectFromHandle is asked.
  if (IsFileHandle(handle)) {
    return close(DescriptorFromFileHandle(handle)) == 0 ? TRUE : FALSE;
  }
  // Pseudo handles own nothing, so closing one succeeds and changes nothing.
  if (handle == CurrentProcessPseudoHandle() || handle == CurrentThreadPseudoHandle()) return TRUE;
  KernelObject* object = ObjectFromHandle(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Drops one reference; a thread still running goes on with its own.
  object->Release();
  return TRUE;
}

DWORD GetCurrentThreadId() { return CurrentThreadId(); }

HANDLE GetCurrentThread() { return CurrentThreadPseudoHandle(); }
