/*
 * Keeps containers of object pointers and walks them to close the objects, send them events or
 * find one. A container is itself an interface object, tagged with its subset and given its own
 * close function, so it can be handled like the objects it lists. The walks cast each entry to
 * KZINTERFACE, so what is added must begin with that header. One container may be registered in
 * g_internal as the process's internal one; the others are known only to their creators.
 */
#include <atomic>

#include "kzerror.h"
#include "kzinterface.h"
#include "kzmemory.h"

namespace {

std::atomic<KZISHEDINTERFACE*> g_internal{nullptr};

// Null is ruled out first because the subset is read through the pointer.
bool IsContainer(const void* object) {
  return object != nullptr && KZInterfaceGetSubset(object) == KZ_SUBSET_SHED;
}

}  // namespace

int KZCreateShedInterface(KZISHEDINTERFACE** out) {
  // A null out asks for the internal container, which is refused while one is registered. With a
  // pointer given, a separate container is made and g_internal stays as it is.
  if (out == nullptr && g_internal.load() != nullptr) {
    KZErrorSetCode(KZ_ERROR_INTERNAL_EXISTS);
    return 0;
  }
  auto* container = static_cast<KZISHEDINTERFACE*>(KZ_MALLOC(1, sizeof(KZISHEDINTERFACE)));
  if (container == nullptr) return 0;
  KZInterfaceSetSize(container, sizeof(KZISHEDINTERFACE));
  // IsContainer recognises a container by this subset; without it KZCloseShedInterface would pass
  // the block on to KZInterfaceClose.
  KZInterfaceSetUCODE(container, KZ_CLASS_BASE, KZ_SUBSET_SHED);
  KZInterfaceSetDesc(container, "KZISHEDINTERFACE");
  // Close functions are called with the object's ptr, so a container listed in another container
  // must point to itself here.
  KZInterfaceSetPTR(container, container);
  KZInterfaceSetFuncClose(container, &KZCloseShedInterface);
  // On failure the block is released before it is published, so neither out nor g_internal ever
  // refers to it.
  if (!KZCreateArray(&container->objects, 1)) {
    KZCloseArray(container->objects);
    KZFree(container);
    return 0;
  }
  if (out != nullptr) {
    *out = container;
  } else {
    g_internal.store(container);
  }
  return 1;
}

// Closing a container closes none of the objects in it.
int KZCloseShedInterface(void* object) {
  // Anything that is not a container, null included, goes to the general close and gives its
  // result.
  if (!IsContainer(object)) return KZInterfaceClose(object);
  auto* container = static_cast<KZISHEDINTERFACE*>(object);
  KZISHEDINTERFACE* expected = container;
  // Clears g_internal only when it holds this container, and does so before the free so that
  // KZShedInterfaceGetInternal cannot hand out the freed block. A failed exchange overwrites
  // expected, which is why it is a separate variable.
  g_internal.compare_exchange_strong(expected, nullptr);
  KZCloseArray(container->objects);
  KZFree(container);
  return 1;
}

KZISHEDINTERFACE* KZShedInterfaceGetInternal(void) { return g_internal.load(); }

// The container registered before is neither closed nor returned, so a caller who still needs it
// must fetch it first.
KZISHEDINTERFACE* KZShedInterfaceSetInternal(KZISHEDINTERFACE* container) {
  g_internal.store(container);
  return container;
}

int KZShedInterfaceAdd(KZISHEDINTERFACE* container, void* object) {
  if (container == nullptr || object == nullptr) return 0;
  return KZArrayAdd(container->objects, reinterpret_cast<KZITEM>(object));
}

int KZShedInterfaceRemove(KZISHEDINTERFACE* container, void* object, int release) {
  if (container == nullptr || object == nullptr) return 0;
  DWORD index = KZArrayFind(container->objects, reinterpret_cast<KZITEM>(object));
  if (index != KZ_ARRAY_NOT_FOUND) {
    // The entry goes before the close, so the close function no longer finds it in the list. An
    // object that was not listed is not closed, yet the call still returns 1.
    KZArrayErase(container->objects, index, 0);
    if (release) KZInterfaceClose(object);
  }
  return 1;
}

// Closes run over a copy, so a close function may take its object out of the
// container (or close other objects) while the walk goes on. Objects without a
// close function are passed over.
void KZShedInterfaceRemoveAll(KZISHEDINTERFACE* container, int close) {
  if (container == nullptr) return;
  __KZARRAY* copy = nullptr;
  if (close && KZArrayCopy(&copy, container->objects)) {
    for (DWORD i = 0; i < KZArrayGetSize(copy); ++i) {
      auto* object = reinterpret_cast<KZINTERFACE*>(KZArrayAt(copy, i));
      if (object->close != nullptr) object->close(object->ptr);
    }
    KZCloseArray(copy);
  }
  // Drops the entries that the close functions did not take out themselves; with close 0 this is
  // the only step.
  KZArrayClear(container->objects);
}

void KZShedInterfaceInternalRemoveAll(KZISHEDINTERFACE* container, int close) {
  if (!close) {
    KZShedInterfaceRemoveAll(container, 0);
    return;
  }
  // The signal is 1 only while the closes run. The earlier value is put back, not 0, so a caller
  // that had set it keeps its setting.
  DWORD saved = KZInterfaceGetSignal();
  KZInterfaceSetSignal(1);
  KZShedInterfaceRemoveAll(container, 1);
  KZInterfaceSetSignal(saved);
}

int KZShedInterfaceSendEvent(KZISHEDINTERFACE* container, DWORD code, KZITEM parameter) {
  if (container == nullptr) return 0;
  // Runs from the last entry to the first: three objects are visited as 2, 1, 0. The test comes
  // before the decrement, so an empty container ends at once and returns 1.
  for (DWORD i = KZArrayGetSize(container->objects); i-- > 0;) {
    // An event may take objects out; walk on from what is still there.
    if (i >= KZArrayGetSize(container->objects)) continue;
    auto* object = reinterpret_cast<KZINTERFACE*>(KZArrayAt(container->objects, i));
    // The first event function to return 0 ends the walk and makes the whole call return 0.
    // Objects without one are passed over.
    if (object->event != nullptr && object->event(object, code, parameter) == 0) return 0;
  }
  return 1;
}

void* KZShedInterfaceFind(KZISHEDINTERFACE* container, KZSHEDPREDICATE predicate, KZITEM user_value) {
  if (container == nullptr || predicate == nullptr) return nullptr;
  for (DWORD i = 0; i < KZArrayGetSize(container->objects); ++i) {
    void* object = reinterpret_cast<void*>(KZArrayAt(container->objects, i));
    if (predicate(object, user_value)) return object;
  }
  return nullptr;
}

void* KZShedInterfaceFindEx(KZISHEDINTERFACE* container, DWORD class_word, DWORD subset, KZSHEDPREDICATE predicate,
                            KZITEM user_value) {
  if (container == nullptr || predicate == nullptr) return nullptr;
  for (DWORD i = 0; i < KZArrayGetSize(container->objects); ++i) {
    void* object = reinterpret_cast<void*>(KZArrayAt(container->objects, i));
    // Class and subset are compared first, so the predicate sees only objects of the wanted kind
    // and may cast them without testing.
    if (KZInterfaceGetClass(object) == class_word && KZInterfaceGetSubset(object) == subset &&
        predicate(object, user_value))
      return object;
  }
  return nullptr;
}
