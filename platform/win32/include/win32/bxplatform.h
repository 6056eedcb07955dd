// What the platform layer adds beside the Windows names: the headless switch and the
// hooks through which tests reach behaviour the real platform only shows on its own.
#pragma once

#include "win32/wintypes.h"

// True when the environment variable KZ_HEADLESS is set to a non-empty value other
// than "0": message boxes and other blocking user interface return at once.
bool BxIsHeadless();

// Replaces the clock behind QueryPerformanceCounter, GetTickCount and timeGetTime with
// `source`, which returns nanoseconds; null restores the real monotonic clock.
void BxTestSetClock(LONGLONG (*source)());

// Makes GetLocalTime answer `fixed` (copied) from now on; null restores the real time.
struct SYSTEMTIME;
void BxTestSetLocalTime(const SYSTEMTIME* fixed);

// Makes QueryPerformanceFrequency report that no performance counter exists.
void BxTestSetPerformanceCounterAvailable(bool available);

#include <string>

// The host path of a Windows-style path: '\' and '/' both separate folders, the text
// is taken from the system code page to UTF-8, and a component that does not exist as
// written is matched without regard to case, as the game's names mix case. Components
// that match nothing are kept as written, so the path can still name a new file.
std::string BxHostPath(const char* path);

// ---- calls handed to the thread that owns an object ----
// The platform's asynchronous components (URL monikers) report to the thread that
// started them, as the real platform posts to that thread's hidden window: a call
// posted here runs when the owning thread's message loop next looks for work.
typedef void (*BXTHREADCALL)(void* context);
void BxPostThreadCall(DWORD thread_id, BXTHREADCALL call, void* context);
// Runs the calls posted to the calling thread, in the order they were posted,
// including those posted while they run; returns how many ran. Message loops call it.
int BxRunThreadCalls();
// Called (from any thread) after each post, so that a message loop waiting for input
// wakes up; the dialog framework sets it. Null for none.
void BxSetThreadCallWaker(void (*waker)());

// Called before the process starts another program that shares its output, so the
// program's output can end a line it left open first. Null for none.
void BxSetBeforeProgramStart(void (*call)());

// Starts the program again, once, with the C library's heap on transparent huge pages,
// unless it already runs so or its environment chooses otherwise (GLIBC_TUNABLES names
// glibc.malloc.hugetlb). `argv` is main's; the call returns when the program goes on as
// it is: already so, or not started again. Call it first thing in main.
void BxUseHugePageHeap(char** argv);

// The largest block the C library lets its heap serve itself (its ceiling on a 64-bit
// system); a larger one always gets a mapping of its own.
constexpr size_t kBxLargestHeapServedBlock = size_t{32} << 20;

// Lets the C library's heap serve blocks up to `bytes` itself, where a larger one gets a
// mapping of its own, fresh each time and given back when freed. As with BxKeepFreedHeap,
// the largest figure asked so far stands: a smaller one never takes back what another
// caller let the heap serve. False when the heap refuses (one the C library does not run,
// a sanitizer's, or a figure above kBxLargestHeapServedBlock).
bool BxServeHeapBlocksUpTo(size_t bytes);

// Lets the C library's heap keep up to `bytes` of freed memory at its top rather than
// give it back to the system. Each caller asks for what its own work needs; the largest
// figure asked so far stands, so a smaller one never gives back memory another readied.
void BxKeepFreedHeap(size_t bytes);

// Grows the C library's heap by `bytes` and has a thread fault its pages in, so the
// memory a large load takes later is ready when the load asks for it; the heap then
// serves blocks up to kBxLargestHeapServedBlock itself, keeps up to twice `bytes` free,
// and serves the
// threads started later as well. Call it once, first thing; a heap the C library does
// not run is left as it is.
void BxWarmHeap(size_t bytes);
// Returns once the pages BxWarmHeap asked for are in (at once when none are coming).
void BxWaitForWarmHeap();
// Gives the pages of the C library's free heap blocks back to the system (they are
// faulted in again when next used), wherever the blocks lie in the heap: what a large
// stretch of work freed stops counting in the process's memory. From then on the heap
// keeps the pages it has: the kernel no longer merges its small pages into huge ones in
// the background, which would take back what the trim gave. A heap the C library does
// not run is left as it is.
void BxTrimHeap();
// How many times BxTrimHeap has been called since the process started, a heap the C
// library does not run included: a caller's test counts the trims its steps asked for.
DWORD BxTestHeapTrims();

// Asks a process to close, as the system asks a program it wants to end (SIGTERM); the
// program may take its time or refuse, so wait on the handle for its end and end it
// with TerminateProcess if it must. Fails as TerminateProcess does.
BOOL BxAskProcessToClose(HANDLE process);
