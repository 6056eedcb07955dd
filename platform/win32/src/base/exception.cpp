// Fatal signals reported to the unhandled-exception filter, the way the real platform
// reports structured exceptions: code, address and registers of the faulting thread.
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cstring>

#include "win32/winbase.h"

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kAlternateStackSize = 256 * 1024;

// Atomic because the signal handler may read it while another thread replaces the filter.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Static storage lets the handler run even when the fault was an overflow of the normal stack.
alignas(16) char g_alternate_stack[kAlternateStackSize];
bool g_handlers_installed = false;

DWORD ExceptionCodeOf(int signal_number, const siginfo_t* info) {
  switch (signal_number) {
    case SIGSEGV:
      return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
      return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
      return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      // SIGFPE covers integer and floating-point faults alike, so si_code tells them apart: an
      // integer division by zero arrives as FPE_INTDIV. Codes without a case count as an invalid
      // operation.
      switch (info->si_code) {
        case FPE_INTDIV:
          return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
          return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
          return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        default:
          return EXCEPTION_FLT_INVALID_OPERATION;
      }
    // Of the signals handled here, only SIGABRT gets this far.
    default:
      return STATUS_FATAL_APP_EXIT;
  }
}

void FillContext(CONTEXT* context, int signal_number, void* user_context) {
  // Clearing first leaves the registers at 0 on processors other than x86-64, where only the
  // signal number is filled in.
  memset(context, 0, sizeof(*context));
  context->SignalNumber = static_cast<DWORD>(signal_number);
#if defined(__x86_64__)
  const greg_t* registers = static_cast<ucontext_t*>(user_context)->uc_mcontext.gregs;
  context->Rax = registers[REG_RAX];
  context->Rbx = registers[REG_RBX];
  context->Rcx = registers[REG_RCX];
  context->Rdx = registers[REG_RDX];
  context->Rsi = registers[REG_RSI];
  context->Rdi = registers[REG_RDI];
  context->Rbp = registers[REG_RBP];
  context->Rsp = registers[REG_RSP];
  context->R8 = registers[REG_R8];
  context->R9 = registers[REG_R9];
  context->R10 = registers[REG_R10];
  context->R11 = registers[REG_R11];
  context->R12 = registers[REG_R12];
  context->R13 = registers[REG_R13];
  context->R14 = registers[REG_R14];
  context->R15 = registers[REG_R15];
  context->Rip = registers[REG_RIP];
  context->EFlags = static_cast<DWORD>(registers[REG_EFL]);
#else
  (void)user_context;
#endif
}

// Builds the record and context on the handler's stack and passes them to the filter, so the
// pointers are valid only during that call. Without a filter the verdict stays at continue-search
// and the process ends by the signal.
void OnFatalSignal(int signal_number, siginfo_t* info, void* user_context) {
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  LONG verdict = EXCEPTION_CONTINUE_SEARCH;
  if (filter != nullptr) {
    EXCEPTION_RECORD record;
    CONTEXT context;
    memset(&record, 0, sizeof(record));
    FillContext(&context, signal_number, user_context);
    record.ExceptionCode = ExceptionCodeOf(signal_number, info);
    record.ExceptionAddress = reinterpret_cast<PVOID>(static_cast<uintptr_t>(context.Rip));
    // Only for these two signals is si_addr reported as the address whose access failed.
    if (signal_number == SIGSEGV || signal_number == SIGBUS) {
      record.NumberParameters = 2;
      record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    EXCEPTION_POINTERS pointers{&record, &context};
    verdict = filter(&pointers);
  }
  // Returning resumes the interrupted code, so a faulting instruction is run again.
  if (verdict == EXCEPTION_CONTINUE_EXECUTION) return;
  // Either way the process ends now, by the signal that ended it, as the default handler would.
  signal(signal_number, SIG_DFL);
  // The signal is blocked while its own handler runs, so the raised one is delivered, with the
  // default action, once this function returns.
  raise(signal_number);
}

void InstallHandlers() {
  // backtrace() loads its unwinder on first use; do that now, outside any signal handler.
  void* warm_up[1];
  backtrace(warm_up, 1);

  stack_t alternate{};
  alternate.ss_sp = g_alternate_stack;
  alternate.ss_size = sizeof(g_alternate_stack);
  // The alternate stack is set for the calling thread only; SA_ONSTACK below makes the handler use
  // it.
  sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // The handlers go in last, once the unwinder and the stack they rely on are ready.
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
  g_handlers_installed = true;
}

}  // namespace

// Stores the filter before installing the handlers, so the first signal caught already finds it.
// Later calls only swap the filter; passing null leaves the handlers in place, and they then end
// the process by the signal.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
  if (!g_handlers_installed) InstallHandlers();
  return previous;
}
