// The header every library object begins with, its reference counting and events,
// the object container ("shed") and the high-resolution timer.
#pragma once

#include "kzarray.h"
#include "kzdef.h"

#define KZ_CLASS_BASE 0xc0adea2fu
#define KZ_CLASS_ENGINE 0x4edbe860u
#define KZ_SUBSET_SHED 0x7f901ad0u
#define KZ_SUBSET_TIMER 0xe35b5810u
#define KZ_DESC_SIZE 64u

typedef int (*KZFUNCCLOSE)(void* ptr);
typedef int (*KZFUNCEVENT)(void* object, DWORD code, KZITEM parameter);
typedef int (*KZFUNCFRAME)(void* object);
typedef int (*KZFUNCACTION)(void* object);

struct KZINTERFACE {
  DWORD size;
  DWORD class_word;
  DWORD subset;
  DWORD id;
  char desc[KZ_DESC_SIZE];
  void* ptr;
  void* parent_ptr;
  KZFUNCCLOSE close;
  KZFUNCEVENT event;
  KZFUNCFRAME frame;
  KZFUNCACTION action;
  LONG reference;
};

// ---- header access: getters give 0 for null, setters ignore null and return the object ----
KZAPI DWORD KZInterfaceGetSize(const void* object);
KZAPI DWORD KZInterfaceGetClass(const void* object);
KZAPI DWORD KZInterfaceGetSubset(const void* object);
KZAPI DWORD KZInterfaceGetID(const void* object);
KZAPI LONG KZInterfaceGetReference(const void* object);
// Class in the low 32 bits, subset in the high 32 bits.
KZAPI ULONGLONG KZInterfaceGetUCODE(const void* object);
KZAPI char* KZInterfaceGetDesc(void* object);
KZAPI void* KZInterfaceGetPTR(const void* object);
KZAPI void* KZInterfaceGetParentPTR(const void* object);
KZAPI KZFUNCCLOSE KZInterfaceGetFuncClose(const void* object);
KZAPI KZFUNCEVENT KZInterfaceGetFuncEvent(const void* object);
KZAPI KZFUNCFRAME KZInterfaceGetFuncFrame(const void* object);
KZAPI KZFUNCACTION KZInterfaceGetFuncAction(const void* object);

KZAPI void* KZInterfaceSetSize(void* object, DWORD size);
KZAPI void* KZInterfaceSetClass(void* object, DWORD class_word);
KZAPI void* KZInterfaceSetSubset(void* object, DWORD subset);
KZAPI void* KZInterfaceSetID(void* object, DWORD id);
KZAPI void* KZInterfaceSetReference(void* object, LONG reference);
KZAPI void* KZInterfaceSetUCODE(void* object, DWORD class_word, DWORD subset);
KZAPI void* KZInterfaceSetUniversalCode(void* object, DWORD class_word, DWORD subset);
// Copies at most 63 characters and terminates.
KZAPI void* KZInterfaceSetDesc(void* object, const char* text);
KZAPI char* KZInterfaceCopyDesc(const void* object, char* buffer);
KZAPI void* KZInterfaceSetPTR(void* object, void* ptr);
KZAPI void* KZInterfaceSetParentPTR(void* object, void* parent_ptr);
KZAPI void* KZInterfaceSetFuncClose(void* object, KZFUNCCLOSE function);
KZAPI void* KZInterfaceSetFuncEvent(void* object, KZFUNCEVENT function);
KZAPI void* KZInterfaceSetFuncFrame(void* object, KZFUNCFRAME function);
KZAPI void* KZInterfaceSetFuncAction(void* object, KZFUNCACTION function);

KZAPI void* KZInterfaceAddReference(void* object);
KZAPI void* KZInterfaceUnload(void* object);
// While the signal is set, KZInterfaceClose and KZInterfaceEvent return 1 and do nothing.
KZAPI DWORD KZInterfaceSetSignal(DWORD value);
KZAPI DWORD KZInterfaceGetSignal(void);
// Drops one reference; closes the object when the count falls below 1.
KZAPI int KZInterfaceClose(void* object);
KZAPI int KZInterfaceEvent(void* object, DWORD code, KZITEM parameter);

// ---- default callbacks: they treat the parent-pointer word as a count ----
KZAPI int KZ_interface_Close(void* object);
KZAPI KZITEM KZ_interface_AddRef(void* object);
KZAPI void KZ_interface_NoAddRef(void* object);
KZAPI int KZ_interface_Event(void* object, DWORD code, KZITEM parameter);
KZAPI int KZ_interface_IsValidate(void);

// ---- the object container ----
struct KZISHEDINTERFACE {
  KZINTERFACE header;
  __KZARRAY* objects;
};

typedef int (*KZSHEDPREDICATE)(void* object, KZITEM user_value);

// With a null out pointer, creates the process-wide internal container.
KZAPI int KZCreateShedInterface(KZISHEDINTERFACE** out);
KZAPI int KZCloseShedInterface(void* object);
KZAPI KZISHEDINTERFACE* KZShedInterfaceGetInternal(void);
KZAPI KZISHEDINTERFACE* KZShedInterfaceSetInternal(KZISHEDINTERFACE* container);
KZAPI int KZShedInterfaceAdd(KZISHEDINTERFACE* container, void* object);
KZAPI int KZShedInterfaceRemove(KZISHEDINTERFACE* container, void* object, int release);
KZAPI void KZShedInterfaceRemoveAll(KZISHEDINTERFACE* container, int close);
KZAPI void KZShedInterfaceInternalRemoveAll(KZISHEDINTERFACE* container, int close);
// Last added first; stops at the first object whose event function returns 0.
KZAPI int KZShedInterfaceSendEvent(KZISHEDINTERFACE* container, DWORD code, KZITEM parameter);
KZAPI void* KZShedInterfaceFind(KZISHEDINTERFACE* container, KZSHEDPREDICATE predicate, KZITEM user_value);
KZAPI void* KZShedInterfaceFindEx(KZISHEDINTERFACE* container, DWORD class_word, DWORD subset,
                                  KZSHEDPREDICATE predicate, KZITEM user_value);
