// Code-page conversions over iconv. Each thread keeps its open converters, so a
// conversion costs one iconv() pass over the text and nothing per character.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include "text_convert.h"
#include "win32/winbase.h"
#include "win32/winnls.h"

namespace {

const char* CharsetOf(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_OEMCP:
    case 949:
      return "CP949";
    case CP_UTF8:
      return "UTF-8";
    case 932:
      return "CP932";
    case 936:
      return "GBK";
    case 950:
      return "CP950";
    case 1252:
      return "CP1252";
    default:
      return nullptr;
  }
}

constexpr const char* kWideCharset = "UTF-16LE";

struct CachedConverter {
  const char* from;
  const char* to;
  iconv_t handle;
};

// A fixed table, never the heap: conversions run inside the allocator's reports,
// where allocating through the global operators is not allowed. The table itself has
// no destructor, so it stays usable for the whole life of its thread, also in the
// process's exit handlers, which run after the thread's objects are destroyed (the leak
// report converts text there).
class ConverterCache {
 public:
  // Returns a converter in its initial state, or (iconv_t)-1. `*owned` is set when the
  // cache no longer keeps converters (its thread is ending): the caller closes it then.
  iconv_t Get(const char* from, const char* to, bool* owned) {
    *owned = false;
    for (size_t i = 0; i < count_; ++i) {
      if (entries_[i].from == from && entries_[i].to == to) {
        iconv(entries_[i].handle, nullptr, nullptr, nullptr, nullptr);
        return entries_[i].handle;
      }
    }
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1)) return handle;
    if (retired_) {
      *owned = true;
      return handle;
    }
    if (count_ == 0) EnsureCloser();
    if (count_ == kCapacity) {
      iconv_close(entries_[0].handle);
      entries_[0] = entries_[--count_];
    }
    entries_[count_++] = {from, to, handle};
    return handle;
  }
  // Closes every kept converter; later conversions of this thread open their own.
  void Retire() {
    for (size_t i = 0; i < count_; ++i) iconv_close(entries_[i].handle);
    count_ = 0;
    retired_ = true;
  }

 private:
  static void EnsureCloser();

  static constexpr size_t kCapacity = 16;
  CachedConverter entries_[kCapacity] = {};
  size_t count_ = 0;
  bool retired_ = false;
};

thread_local ConverterCache t_converters;
static_assert(std::is_trivially_destructible<ConverterCache>::value, "usable until its thread ends");

// Retires the thread's cache when the thread's objects are destroyed, so no converter
// outlives its thread.
struct ConverterCloser {
  ~ConverterCloser() { t_converters.Retire(); }
};

void ConverterCache::EnsureCloser() {
  thread_local ConverterCloser closer;
  (void)closer;
}

// A converter for one conversion, closed afterwards when the cache did not keep it.
class ConverterLease {
 public:
  ConverterLease(const char* from, const char* to) : handle_(t_converters.Get(from, to, &owned_)) {}
  ~ConverterLease() {
    if (owned_) iconv_close(handle_);
  }
  ConverterLease(const ConverterLease&) = delete;
  ConverterLease& operator=(const ConverterLease&) = delete;
  iconv_t handle() const { return handle_; }

 private:
  bool owned_ = false;
  iconv_t handle_;
};

enum class Outcome { kDone, kTooSmall, kInvalid, kUnavailable };

// Runs one conversion. `replacement` (in the output charset) stands for each input
// sequence that cannot be converted when `strict` is off; `step` is the input unit
// skipped for it. With `out` null only the output size is counted.
struct Conversion {
  const char* from;
  const char* to;
  bool strict;
  const char* replacement;
  size_t replacement_size;
  size_t step;
  bool used_replacement = false;

  Outcome Run(const char* input, size_t input_size, char* out, size_t out_size, size_t* produced) {
    ConverterLease lease(from, to);
    iconv_t handle = lease.handle();
    if (handle == reinterpret_cast<iconv_t>(-1)) return Outcome::kUnavailable;
    char scratch[4096];
    char* in_cursor = const_cast<char*>(input);
    size_t in_left = input_size;
    size_t total = 0;
    char* out_cursor = out ? out : scratch;
    size_t out_left = out ? out_size : sizeof(scratch);
    while (in_left > 0) {
      char* before = out_cursor;
      size_t result = iconv(handle, &in_cursor, &in_left, &out_cursor, &out_left);
      total += static_cast<size_t>(out_cursor - before);
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        if (out) {
          *produced = total;
          return Outcome::kTooSmall;
        }
        out_cursor = scratch;
        out_left = sizeof(scratch);
        continue;
      }
      // EILSEQ or EINVAL: an input sequence that has no conversion.
      if (strict) return Outcome::kInvalid;
      if (out && out_left < replacement_size) {
        *produced = total;
        return Outcome::kTooSmall;
      }
      if (!out && out_left < replacement_size) {
        out_cursor = scratch;
        out_left = sizeof(scratch);
      }
      memcpy(out_cursor, replacement, replacement_size);
      out_cursor += replacement_size;
      out_left -= replacement_size;
      total += replacement_size;
      used_replacement = true;
      size_t skip = step < in_left ? step : in_left;
      in_cursor += skip;
      in_left -= skip;
      iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    *produced = total;
    return Outcome::kDone;
  }
};

int ReportOutcome(Outcome outcome, size_t produced, size_t unit) {
  switch (outcome) {
    case Outcome::kDone:
      return static_cast<int>(produced / unit);
    case Outcome::kTooSmall:
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    case Outcome::kInvalid:
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    case Outcome::kUnavailable:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return 0;
}

size_t WideLength(const WCHAR* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_bytes, LPWSTR out, int out_chars) {
  const char* charset = CharsetOf(code_page);
  if (charset == nullptr || source == nullptr || source_bytes == 0 || source_bytes < -1 || out_chars < 0 ||
      (out_chars > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t input_size = source_bytes == -1 ? strlen(source) + 1 : static_cast<size_t>(source_bytes);
  static const char16_t kReplacement = u'\uFFFD';
  Conversion conversion{charset, kWideCharset, (flags & MB_ERR_INVALID_CHARS) != 0,
                        reinterpret_cast<const char*>(&kReplacement), sizeof(kReplacement), 1};
  // An output size of 0 asks for the size, whatever the buffer pointer.
  char* target = out_chars > 0 ? reinterpret_cast<char*>(out) : nullptr;
  size_t produced = 0;
  Outcome outcome =
      conversion.Run(source, input_size, target, static_cast<size_t>(out_chars) * sizeof(WCHAR), &produced);
  return ReportOutcome(outcome, produced, sizeof(WCHAR));
}

int WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR source, int source_chars, LPSTR out, int out_bytes,
                        LPCSTR default_char, LPBOOL used_default_char) {
  const char* charset = CharsetOf(code_page);
  if (charset == nullptr || source == nullptr || source_chars == 0 || source_chars < -1 || out_bytes < 0 ||
      (out_bytes > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t units = source_chars == -1 ? WideLength(source) + 1 : static_cast<size_t>(source_chars);
  bool utf8 = code_page == CP_UTF8;
  const char* replacement = utf8 ? "\xEF\xBF\xBD" : (default_char ? default_char : "?");
  size_t replacement_size = utf8 ? 3 : 1;
  Conversion conversion{kWideCharset, charset, false, replacement, replacement_size, sizeof(WCHAR)};
  char* target = out_bytes > 0 ? out : nullptr;
  size_t produced = 0;
  Outcome outcome = conversion.Run(reinterpret_cast<const char*>(source), units * sizeof(WCHAR), target,
                                   static_cast<size_t>(out_bytes), &produced);
  if (used_default_char != nullptr) *used_default_char = conversion.used_replacement ? TRUE : FALSE;
  return ReportOutcome(outcome, produced, 1);
}

namespace bxwin {

bool IsAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

namespace {

std::string Recode(const char* text, UINT from, UINT to) {
  if (IsAscii(text)) return text;
  int wide_size = MultiByteToWideChar(from, 0, text, -1, nullptr, 0);
  std::u16string wide(static_cast<size_t>(wide_size), u'\0');
  MultiByteToWideChar(from, 0, text, -1, wide.data(), wide_size);
  int size = WideCharToMultiByte(to, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(to, 0, wide.c_str(), -1, result.data(), size, nullptr, nullptr);
  result.resize(strlen(result.c_str()));
  return result;
}

}  // namespace

std::string AnsiToUtf8(const char* text) { return Recode(text, CP_ACP, CP_UTF8); }

std::string Utf8ToAnsi(const char* text) { return Recode(text, CP_UTF8, CP_ACP); }

std::string WideToUtf8(const WCHAR* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.resize(strlen(result.c_str()));
  return result;
}

}  // namespace bxwin
