// The crash dump writer. It runs inside a fatal-signal handler, so it allocates
// nothing and formats its numbers itself.
#include "dbghelp.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "kernel_object.h"

namespace {

// Formats numbers in small stack buffers and writes straight to the descriptor, which it neither
// opens nor closes. Nothing is held back, so output keeps the order of the calls. A failed write
// is remembered in ok_, but later calls still try to write.
class DumpWriter {
 public:
  explicit DumpWriter(int fd) : fd_(fd) {}

  DumpWriter& Text(const char* text) {
    Write(text, strlen(text));
    return *this;
  }
  // Fills the digits from the right, padding with zeros: 0x1F in 8 digits gives 0000001F. Bits
  // above the requested digits are dropped, and digits may not exceed the 17 bytes of the buffer.
  DumpWriter& Hex(uint64_t value, int digits) {
    char digits_text[17];
    for (int i = digits - 1; i >= 0; --i) {
      digits_text[i] = "0123456789ABCDEF"[value & 0xF];
      value >>= 4;
    }
    Write(digits_text, static_cast<size_t>(digits));
    return *this;
  }
  DumpWriter& Decimal(uint64_t value) {
    // The largest 64-bit value has 20 decimal digits, so the buffer cannot overflow.
    char text[21];
    int position = sizeof(text);
    // The body runs before the test so that 0 still prints one digit.
    do {
      text[--position] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    Write(text + position, sizeof(text) - position);
    return *this;
  }
  DumpWriter& Register(const char* name, uint64_t value) { return Text(name).Text("=0x").Hex(value, 16).Text("\n"); }

  // Copies in 4096-byte pieces through the stack. A file that cannot be opened is left out without
  // clearing ok_.
  void CopyFile(const char* path) {
    int source = open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0) return;
    char buffer[4096];
    ssize_t count;
    while ((count = read(source, buffer, sizeof(buffer))) > 0) Write(buffer, static_cast<size_t>(count));
    close(source);
  }

  bool ok() const { return ok_; }

 private:
  void Write(const char* data, size_t size) {
    while (size > 0) {
      // write may accept only part of the data, so the loop goes on with what is left.
      ssize_t written = write(fd_, data, size);
      if (written <= 0) {
        ok_ = false;
        return;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
  }

  int fd_;
  bool ok_ = true;
};

void WriteRegisters(DumpWriter& out, const CONTEXT& context) {
  out.Text("Registers:\n")
      .Register("RAX", context.Rax)
      .Register("RBX", context.Rbx)
      .Register("RCX", context.Rcx)
      .Register("RDX", context.Rdx)
      .Register("RSI", context.Rsi)
      .Register("RDI", context.Rdi)
      .Register("RBP", context.Rbp)
      .Register("RSP", context.Rsp)
      .Register("R8", context.R8)
      .Register("R9", context.R9)
      .Register("R10", context.R10)
      .Register("R11", context.R11)
      .Register("R12", context.R12)
      .Register("R13", context.R13)
      .Register("R14", context.R14)
      .Register("R15", context.R15)
      .Register("RIP", context.Rip)
      .Register("EFLAGS", context.EFlags);
}

}  // namespace

// Writes a text report in a fixed order: process, exception details if given, backtrace, modules,
// end line. The dump type and the last two parameters have no effect, and the file stays open for
// the caller.
BOOL MiniDumpWriteDump(HANDLE, DWORD process_id, HANDLE file, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION exception,
                       void*, void*) {
  if (!bxwin::IsFileHandle(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int fd = bxwin::DescriptorFromFileHandle(file);
  DumpWriter out(fd);
  out.Text("BRALLOX-DUMP 1\n").Text("Process: ").Decimal(process_id).Text("\n");
  if (exception != nullptr) {
    out.Text("Thread: ").Decimal(exception->ThreadId).Text("\n");
    EXCEPTION_POINTERS* pointers = exception->ExceptionPointers;
    // The record and the context are tested separately, so a report with only one of them still
    // gets its part.
    if (pointers != nullptr && pointers->ExceptionRecord != nullptr) {
      const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
      out.Text("Exception code: 0x").Hex(record.ExceptionCode, 8).Text("\n");
      out.Text("Exception address: 0x").Hex(reinterpret_cast<uintptr_t>(record.ExceptionAddress), 16).Text("\n");
      // The fault address is the second parameter, so it is read only when at least two are
      // present.
      if (record.NumberParameters >= 2)
        out.Text("Fault address: 0x").Hex(record.ExceptionInformation[1], 16).Text("\n");
    }
    if (pointers != nullptr && pointers->ContextRecord != nullptr) {
      out.Text("Signal: ").Decimal(pointers->ContextRecord->SignalNumber).Text("\n");
      WriteRegisters(out, *pointers->ContextRecord);
    }
  }
  void* frames[64];
  int depth = backtrace(frames, 64);
  out.Text("Backtrace:\n");
  // This writes to the descriptor itself, bypassing the writer, so a failure here does not show in
  // ok(). Unlike backtrace_symbols, it does not call malloc.
  backtrace_symbols_fd(frames, depth, fd);
  out.Text("Modules:\n");
  // The memory map gives the load address of each module, needed to place the raw backtrace
  // addresses within them.
  out.CopyFile("/proc/self/maps");
  out.Text("END\n");
  return out.ok() ? TRUE : FALSE;
}
