/*
 * Reads and writes the KZINTERFACE header at the start of an object passed as void*, and runs the
 * callbacks stored in it. Getters and setters go mostly through two templates that tolerate null.
 * KZInterfaceClose and KZInterfaceEvent call the object's own functions with its ptr field, unless
 * the process-wide signal is non-zero, which turns both into no-ops that report success. The
 * KZ_interface_ functions are a separate scheme: they keep their count in parent_ptr, not in
 * reference, and release the object with KZFree.
 */
#include "kzinterface.h"

#include <atomic>
#include <cstring>

#include "kzerror.h"
#include "kzmemory.h"

namespace {

std::atomic<DWORD> g_signal{0};

// The cast is unchecked: the object must begin with a KZINTERFACE.
KZINTERFACE* Header(void* object) { return static_cast<KZINTERFACE*>(object); }
const KZINTERFACE* Header(const void* object) { return static_cast<const KZINTERFACE*>(object); }

// Returns the object it was given, null included, so that setters can be nested. Field is deduced
// from both the member and the value, so the two types must match exactly.
template <typename Field>
void* SetField(void* object, Field KZINTERFACE::*field, Field value) {
  if (object != nullptr) Header(object)->*field = value;
  return object;
}

// A null object reads as zero or a null pointer, which callers cannot tell from a field that holds
// that value.
template <typename Field>
Field GetField(const void* object, Field KZINTERFACE::*field) {
  return object != nullptr ? Header(object)->*field : Field{};
}

}  // namespace

DWORD KZInterfaceGetSize(const void* object) { return GetField(object, &KZINTERFACE::size); }
DWORD KZInterfaceGetClass(const void* object) { return GetField(object, &KZINTERFACE::class_word); }
DWORD KZInterfaceGetSubset(const void* object) { return GetField(object, &KZINTERFACE::subset); }
DWORD KZInterfaceGetID(const void* object) { return GetField(object, &KZINTERFACE::id); }
LONG KZInterfaceGetReference(const void* object) { return GetField(object, &KZINTERFACE::reference); }

ULONGLONG KZInterfaceGetUCODE(const void* object) {
  if (object == nullptr) return 0;
  // The subset is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // Subset 2 and class 5 give 0x0000000200000005.
  return (static_cast<ULONGLONG>(Header(object)->subset) << 32) | Header(object)->class_word;
}

// Points into the header itself, so writing through it changes the object and it lives only as
// long as the object does.
char* KZInterfaceGetDesc(void* object) { return object != nullptr ? Header(object)->desc : nullptr; }
void* KZInterfaceGetPTR(const void* object) { return GetField(object, &KZINTERFACE::ptr); }
void* KZInterfaceGetParentPTR(const void* object) { return GetField(object, &KZINTERFACE::parent_ptr); }
KZFUNCCLOSE KZInterfaceGetFuncClose(const void* object) { return GetField(object, &KZINTERFACE::close); }
KZFUNCEVENT KZInterfaceGetFuncEvent(const void* object) { return GetField(object, &KZINTERFACE::event); }
KZFUNCFRAME KZInterfaceGetFuncFrame(const void* object) { return GetField(object, &KZINTERFACE::frame); }
KZFUNCACTION KZInterfaceGetFuncAction(const void* object) { return GetField(object, &KZINTERFACE::action); }

void* KZInterfaceSetSize(void* object, DWORD size) { return SetField(object, &KZINTERFACE::size, size); }
void* KZInterfaceSetClass(void* object, DWORD value) { return SetField(object, &KZINTERFACE::class_word, value); }
void* KZInterfaceSetSubset(void* object, DWORD subset) { return SetField(object, &KZINTERFACE::subset, subset); }
void* KZInterfaceSetID(void* object, DWORD id) { return SetField(object, &KZINTERFACE::id, id); }
void* KZInterfaceSetReference(void* object, LONG reference) {
  return SetField(object, &KZINTERFACE::reference, reference);
}

void* KZInterfaceSetUCODE(void* object, DWORD class_word, DWORD subset) {
  SetField(object, &KZINTERFACE::class_word, class_word);
  return SetField(object, &KZINTERFACE::subset, subset);
}

void* KZInterfaceSetUniversalCode(void* object, DWORD class_word, DWORD subset) {
  return KZInterfaceSetUCODE(object, class_word, subset);
}

void* KZInterfaceSetDesc(void* object, const char* text) {
  // A null text leaves the old description in place.
  if (object == nullptr || text == nullptr) return object;
  char* desc = Header(object)->desc;
  strncpy(desc, text, KZ_DESC_SIZE - 1);
  // strncpy adds no terminator when the text fills the whole count, so the last byte is set by
  // hand.
  desc[KZ_DESC_SIZE - 1] = '\0';
  return object;
}

char* KZInterfaceCopyDesc(const void* object, char* buffer) {
  if (object == nullptr || buffer == nullptr) return nullptr;
  // strncpy pads with zeros up to its count, so the buffer must hold KZ_DESC_SIZE bytes however
  // short the description is.
  strncpy(buffer, Header(object)->desc, KZ_DESC_SIZE - 1);
  buffer[KZ_DESC_SIZE - 1] = '\0';
  return buffer;
}

void* KZInterfaceSetPTR(void* object, void* ptr) { return SetField(object, &KZINTERFACE::ptr, ptr); }
void* KZInterfaceSetParentPTR(void* object, void* parent) {
  return SetField(object, &KZINTERFACE::parent_ptr, parent);
}
void* KZInterfaceSetFuncClose(void* object, KZFUNCCLOSE function) {
  return SetField(object, &KZINTERFACE::close, function);
}
void* KZInterfaceSetFuncEvent(void* object, KZFUNCEVENT function) {
  return SetField(object, &KZINTERFACE::event, function);
}
void* KZInterfaceSetFuncFrame(void* object, KZFUNCFRAME function) {
  return SetField(object, &KZINTERFACE::frame, function);
}
void* KZInterfaceSetFuncAction(void* object, KZFUNCACTION function) {
  return SetField(object, &KZINTERFACE::action, function);
}

void* KZInterfaceAddReference(void* object) {
  if (object != nullptr) ++Header(object)->reference;
  return object;
}

// Only lowers the count; unlike KZInterfaceClose it does not run the close function, even at zero.
void* KZInterfaceUnload(void* object) {
  if (object != nullptr) --Header(object)->reference;
  return object;
}

DWORD KZInterfaceSetSignal(DWORD value) {
  g_signal.store(value);
  return value;
}

DWORD KZInterfaceGetSignal(void) { return g_signal.load(); }

// Returns 0 only when there is nothing to call: a null object or no close function, and then the
// count stays as it was. A set signal is tested first, so even null returns 1 while it is on.
int KZInterfaceClose(void* object) {
  if (g_signal.load() != 0) return 1;
  if (object == nullptr || Header(object)->close == nullptr) return 0;
  KZINTERFACE* header = Header(object);
  // A count of 2 drops to 1 and the object stays; 1 drops to 0 and close runs. The header is not
  // touched after the call, as the callback may release the object.
  if (--header->reference < 1) header->close(header->ptr);
  return 1;
}

int KZInterfaceEvent(void* object, DWORD code, KZITEM parameter) {
  if (g_signal.load() != 0) return 1;
  if (object == nullptr || Header(object)->event == nullptr) return 0;
  // The callback's own result is passed on, so 0 can come from it as well as from a missing
  // callback.
  return Header(object)->event(Header(object)->ptr, code, parameter);
}

int KZ_interface_Close(void* object) {
  if (object == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return -1;
  }
  // parent_ptr holds a plain integer here, not an address. KZInterfaceSetParentPTR writes the same
  // field and would overwrite the count.
  auto count = reinterpret_cast<KZITEM>(Header(object)->parent_ptr);
  if (count > 1) return static_cast<int>(count);
  // Reached with a count of 0 or 1. The stored close function is not called on this path.
  KZFree(object);
  return 0;
}

KZITEM KZ_interface_AddRef(void* object) {
  // For null the result is the error code 0x10010, so a non-zero result alone does not prove
  // success.
  if (object == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  auto count = reinterpret_cast<KZITEM>(Header(object)->parent_ptr);
  Header(object)->parent_ptr = reinterpret_cast<void*>(count + 1);
  return reinterpret_cast<KZITEM>(object);
}

// Leaves the count alone; its one effect is to record the error for a null object.
void KZ_interface_NoAddRef(void* object) {
  if (object == nullptr) KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
}

// Checks the object only: the code and parameter are ignored and the stored event function is not
// called.
int KZ_interface_Event(void* object, DWORD, KZITEM) {
  if (object == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return 0;
  }
  return 1;
}

int KZ_interface_IsValidate(void) { return 1; }
