// The command-line option parser and the process's own argument list.
#include "kzmemory.h"
#include "kzstring.h"

namespace {

// Copies up to the stop character or the end, cut to the field; returns the position
// where the copy stopped in the source.
const char* CopyField(char* field, size_t field_size, const char* source, char stop) {
  // length stops one short of field_size while source keeps moving, so a long text is cut but the
  // returned position is still at the stop character or the end.
  size_t length = 0;
  for (; *source != '\0' && *source != stop; ++source)
    if (length + 1 < field_size) field[length++] = *source;
  field[length] = '\0';
  return source;
}

bool IsOption(const char* argument) { return argument[0] == '/' || argument[0] == '-'; }

// "/size=10" gives the name "size" and the value "10". Without an equals sign the value field is
// not written.
void FillOption(__KZCMDOPTION* option, const char* argument) {
  const char* rest = CopyField(option->name, sizeof(option->name), argument + 1, '=');
  if (*rest == '=') CopyField(option->value, sizeof(option->value), rest + 1, '\0');
}

// Reserves a record for each argument, the most that can be options, so the fill loops need no
// bounds test. The count is zeroed first so a failed allocation reports no options.
__KZCMDOPTION* AllocateOptions(int count, int* out_count) {
  if (out_count != nullptr) *out_count = 0;
  DWORD records = count > 0 ? static_cast<DWORD>(count) : 0;
  return static_cast<__KZCMDOPTION*>(KZ_MALLOC_UNTRACKED(records, sizeof(__KZCMDOPTION)));
}

}  // namespace

__KZCMDOPTION* KZStringParseOptionASC(const char* const* argv, int count, int* out_count) {
  __KZCMDOPTION* options = AllocateOptions(count, out_count);
  if (options == nullptr) return nullptr;
  int filled = 0;
  // Entry 0 is the program's own name, so parsing begins at 1.
  for (int i = 1; i < count; ++i) {
    if (IsOption(argv[i])) FillOption(&options[filled++], argv[i]);
  }
  if (out_count != nullptr) *out_count = filled;
  return options;
}

__KZCMDOPTION* KZStringParseOption(const WCHAR* const* argv, int count, int* out_count) {
  __KZCMDOPTION* options = AllocateOptions(count, out_count);
  if (options == nullptr) return nullptr;
  int filled = 0;
  char argument[MAX_PATH];
  for (int i = 1; i < count; ++i) {
    // FillOption copies what it needs, so one buffer serves each argument in turn.
    KZGetASCString(argv[i], argument, sizeof(argument));
    if (IsOption(argument)) FillOption(&options[filled++], argument);
  }
  if (out_count != nullptr) *out_count = filled;
  return options;
}

void KZStringCloseOption(__KZCMDOPTION* options) {
  if (options != nullptr) KZFree(options);
}

void KZStringCloseOptionASC(__KZCMDOPTION* options) { KZStringCloseOption(options); }

// The list is a single block from the system, to be released with LocalFree and not KZFree.
WCHAR** KZStringParseWin32Argv(int* out_count) { return CommandLineToArgvW(GetCommandLineW(), out_count); }
