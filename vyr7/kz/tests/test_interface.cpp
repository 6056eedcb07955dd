/*
 * Tests the object header that library objects share, with its reference count, close and event
 * functions, and the container that broadcasts to, searches and closes such objects. Probe is a
 * small object whose callbacks append to g_calls, so a test can compare which callbacks ran and in
 * what order. MakeProbe fills in the header, and closing a probe frees it, so a closed probe must
 * not be touched again. The signal, the call list and the nested-close switch are global; the
 * fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kz.h"

namespace {

// A library object whose close and event calls are recorded.
struct Probe {
  // Has to stay first: the library is handed the object's address and finds the header there.
  KZINTERFACE header;
  int id;
};

std::vector<std::string> g_calls;
// While set, a closing probe takes itself out of this container and closes itself a second time.
KZISHEDINTERFACE* g_container_of_nested_close = nullptr;

int CloseProbe(void* ptr) {
  auto* probe = static_cast<Probe*>(ptr);
  g_calls.push_back("close" + std::to_string(probe->id));
  // A close function that releases others or leaves its container on the way out.
  if (g_container_of_nested_close != nullptr) {
    KZShedInterfaceRemove(g_container_of_nested_close, probe, 0);
    // Ends at once because the container raises the signal while it closes its objects. With the
    // signal down this call could run CloseProbe on the same probe again, before the free below.
    KZInterfaceClose(probe);
  }
  KZFree(probe);
  return 1;
}

int EventProbe(void* object, DWORD code, KZITEM parameter) {
  auto* probe = static_cast<Probe*>(object);
  g_calls.push_back("event" + std::to_string(probe->id) + ":" + std::to_string(code) + ":" +
                    std::to_string(parameter));
  return probe->id != 2;  // probe 2 refuses
}

// Makes a probe whose subset is 0x100 plus its id, so probe 1 can be looked up as 0x101. The
// reference is the starting count, and without with_event no event function is set.
Probe* MakeProbe(int id, LONG reference, bool with_event = true) {
  auto* probe = static_cast<Probe*>(KZ_MALLOC(1, sizeof(Probe)));
  probe->id = id;
  KZInterfaceSetSize(probe, sizeof(Probe));
  KZInterfaceSetUCODE(probe, KZ_CLASS_ENGINE, 0x100 + id);
  KZInterfaceSetPTR(probe, probe);
  KZInterfaceSetFuncClose(probe, &CloseProbe);
  if (with_event) KZInterfaceSetFuncEvent(probe, &EventProbe);
  KZInterfaceSetReference(probe, reference);
  return probe;
}

class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_container_of_nested_close = nullptr;
    // A signal left up by an earlier test would turn the closes and events here into no-ops.
    KZInterfaceSetSignal(0);
  }
};

TEST_F(Interface, HeaderAccessors) {
  Probe* probe = MakeProbe(1, 1);
  EXPECT_EQ(KZInterfaceGetSize(probe), sizeof(Probe));
  EXPECT_EQ(KZInterfaceGetClass(probe), KZ_CLASS_ENGINE);
  EXPECT_EQ(KZInterfaceGetSubset(probe), 0x101u);
  // The subset fills the upper 32 bits and the class the lower 32.
  EXPECT_EQ(KZInterfaceGetUCODE(probe), (0x101ull << 32) | KZ_CLASS_ENGINE);
  EXPECT_EQ(KZInterfaceSetID(probe, 9), probe);
  EXPECT_EQ(KZInterfaceGetID(probe), 9u);
  EXPECT_EQ(KZInterfaceGetPTR(probe), probe);
  EXPECT_EQ(KZInterfaceGetFuncClose(probe), &CloseProbe);

  std::string long_name(100, 'n');
  KZInterfaceSetDesc(probe, long_name.c_str());
  // The field has 64 characters, so a 100-character name is cut to 63 and the terminator.
  EXPECT_EQ(std::string(KZInterfaceGetDesc(probe)), long_name.substr(0, 63));
  EXPECT_EQ(KZInterfaceGetFuncEvent(probe), &EventProbe) << "a long name stays inside its field";
  char copy[64];
  EXPECT_EQ(KZInterfaceCopyDesc(probe, copy), copy);
  EXPECT_EQ(std::string(copy), long_name.substr(0, 63));

  // Null objects: getters give 0, setters do nothing.
  EXPECT_EQ(KZInterfaceGetSize(nullptr), 0u);
  EXPECT_EQ(KZInterfaceGetDesc(nullptr), nullptr);
  EXPECT_EQ(KZInterfaceSetID(nullptr, 3), nullptr);
  EXPECT_EQ(KZInterfaceCopyDesc(nullptr, copy), nullptr);
  KZFree(probe);
}

TEST_F(Interface, CloseRunsWhenTheCountFallsBelowOne) {
  // Engine objects start at 1: one extra reference survives one close.
  Probe* engine_object = MakeProbe(1, 1);
  // The count goes 1, 2, then 1 after the first close, which keeps the object, and 0 after the
  // second, which runs the close function.
  KZInterfaceAddReference(engine_object);
  EXPECT_EQ(KZInterfaceClose(engine_object), 1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(KZInterfaceClose(engine_object), 1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"close1"});

  // Base-library objects start at 0: even with an extra reference the first close closes.
  KZITIMER* timer = KZMakeTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(KZInterfaceGetReference(timer), 0);
  // The count goes from 0 to 1, and the close takes it back to 0, which is below one. A timer
  // records no calls, so the drop in used memory is the proof that it was freed.
  KZInterfaceAddReference(timer);
  DWORD used = KZMemoryGetUsedSize();
  EXPECT_EQ(KZInterfaceClose(timer), 1);
  EXPECT_LT(KZMemoryGetUsedSize(), used);

  EXPECT_EQ(KZInterfaceClose(nullptr), 0);
}

TEST_F(Interface, SignalShortCircuitsCloseAndEvent) {
  Probe* probe = MakeProbe(1, 1);
  // With the signal up, close and event answer 1 without touching the count or calling the probe,
  // so that answer doesn't mean the object is gone.
  KZInterfaceSetSignal(1);
  EXPECT_EQ(KZInterfaceGetSignal(), 1u);
  EXPECT_EQ(KZInterfaceClose(probe), 1);
  EXPECT_EQ(KZInterfaceEvent(probe, 5, 6), 1);
  EXPECT_EQ(KZInterfaceGetReference(probe), 1);
  EXPECT_TRUE(g_calls.empty());
  KZInterfaceSetSignal(0);
  EXPECT_EQ(KZInterfaceEvent(probe, 5, 6), 1);
  EXPECT_EQ(KZInterfaceEvent(nullptr, 5, 6), 0);
  KZInterfaceClose(probe);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"event1:5:6", "close1"}));
}

TEST_F(Interface, BroadcastGoesLastToFirstAndStopsAtRefusal) {
  KZISHEDINTERFACE* shed = nullptr;
  ASSERT_EQ(KZCreateShedInterface(&shed), 1);
  Probe* first = MakeProbe(1, 1);
  Probe* middle = MakeProbe(2, 1);
  Probe* last = MakeProbe(3, 1);
  // Added last, so the broadcast meets it first. An object without an event function is passed
  // over and doesn't count as a refusal.
  Probe* silent = MakeProbe(4, 1, false);
  for (Probe* probe : {first, middle, last, silent}) ASSERT_EQ(KZShedInterfaceAdd(shed, probe), 1);

  // The walk goes 4, 3, 2; probe 2 answers 0, so probe 1 gets no event and the broadcast returns
  // 0.
  EXPECT_EQ(KZShedInterfaceSendEvent(shed, 1, 7), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"event3:1:7", "event2:1:7"}));

  g_calls.clear();
  // The flag 1 closes the object as it is removed, hence "close2" ahead of the events below.
  KZShedInterfaceRemove(shed, middle, 1);
  EXPECT_EQ(KZShedInterfaceSendEvent(shed, 2, 0), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"close2", "event3:2:0", "event1:2:0"}));
  EXPECT_EQ(KZShedInterfaceSendEvent(nullptr, 2, 0), 0);

  KZShedInterfaceRemoveAll(shed, 1);
  EXPECT_EQ(KZArrayGetSize(shed->objects), 0u);
  EXPECT_EQ(KZCloseShedInterface(shed), 1);
}

TEST_F(Interface, FindWalksFirstToLast) {
  KZISHEDINTERFACE* shed = nullptr;
  ASSERT_EQ(KZCreateShedInterface(&shed), 1);
  Probe* a = MakeProbe(1, 1);
  Probe* b = MakeProbe(2, 1);
  // Has the same id as the first probe, so finding that one and not this shows the direction of
  // the search.
  Probe* c = MakeProbe(1, 1);
  for (Probe* probe : {a, b, c}) KZShedInterfaceAdd(shed, probe);
  auto has_id = [](void* object, KZITEM id) -> int { return static_cast<Probe*>(object)->id == static_cast<int>(id); };
  EXPECT_EQ(KZShedInterfaceFind(shed, has_id, 1), a);
  EXPECT_EQ(KZShedInterfaceFind(shed, has_id, 5), nullptr);
  EXPECT_EQ(KZShedInterfaceFind(shed, nullptr, 1), nullptr);
  EXPECT_EQ(KZShedInterfaceFindEx(shed, KZ_CLASS_ENGINE, 0x101, has_id, 1), a);
  EXPECT_EQ(KZShedInterfaceFindEx(shed, KZ_CLASS_BASE, 0x101, has_id, 1), nullptr);
  // Class and subset must fit as well as the callback: only the second probe has subset 0x102, and
  // its id is 2, not 1.
  EXPECT_EQ(KZShedInterfaceFindEx(shed, KZ_CLASS_ENGINE, 0x102, has_id, 1), nullptr);

  // Removing an object that is not there changes nothing.
  Probe* stranger = MakeProbe(9, 1);
  // The answer is 1 even when the object isn't in the container. It isn't closed either, in spite
  // of the flag, so the test still owns it and frees it below.
  EXPECT_EQ(KZShedInterfaceRemove(shed, stranger, 1), 1);
  EXPECT_EQ(KZArrayGetSize(shed->objects), 3u);
  EXPECT_EQ(KZShedInterfaceRemove(shed, nullptr, 1), 0);
  EXPECT_EQ(KZShedInterfaceAdd(shed, nullptr), 0);
  KZFree(stranger);
  KZShedInterfaceRemoveAll(shed, 1);
  KZInterfaceClose(shed);
}

TEST_F(Interface, InternalRemoveAllClosesEachObjectOnceDespiteNestedCloses) {
  KZISHEDINTERFACE* shed = nullptr;
  ASSERT_EQ(KZCreateShedInterface(&shed), 1);
  Probe* plain = MakeProbe(1, 5);  // closed whatever its count
  Probe* twice = MakeProbe(2, 1);
  // Gets no close function, so the container drops its entry without freeing it and the test has
  // to do that.
  auto* no_close = static_cast<Probe*>(KZ_MALLOC(1, sizeof(Probe)));
  for (Probe* probe : {plain, twice, twice, no_close}) KZShedInterfaceAdd(shed, probe);
  // Flag 0 takes out one entry without closing the object, leaving three: plain, one of twice, and
  // no_close.
  KZShedInterfaceRemove(shed, twice, 0);  // the second entry stays
  // From here each probe changes the container in the middle of its walk and closes itself again.
  // The expected list still has one close per probe, first to last, although plain starts with a
  // count of 5.
  g_container_of_nested_close = shed;

  KZShedInterfaceInternalRemoveAll(shed, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"close1", "close2"}));
  EXPECT_EQ(KZInterfaceGetSignal(), 0u) << "the signal is restored";
  EXPECT_EQ(KZArrayGetSize(shed->objects), 0u);
  KZFree(no_close);
  KZCloseShedInterface(shed);
}

TEST_F(Interface, InternalContainerIsMadeOnce) {
  // Needs a process in which no internal container exists yet; the close further down restores
  // that, so the test can be repeated.
  ASSERT_EQ(KZShedInterfaceGetInternal(), nullptr);
  // A null argument is not refused here: it makes the one shared container, which is reached
  // through KZShedInterfaceGetInternal. A second attempt fails and leaves the first in place.
  ASSERT_EQ(KZCreateShedInterface(nullptr), 1);
  KZISHEDINTERFACE* internal = KZShedInterfaceGetInternal();
  ASSERT_NE(internal, nullptr);
  EXPECT_STREQ(KZInterfaceGetDesc(internal), "KZISHEDINTERFACE");
  EXPECT_EQ(KZInterfaceGetSubset(internal), KZ_SUBSET_SHED);
  KZErrorSetCode(0);
  EXPECT_EQ(KZCreateShedInterface(nullptr), 0);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_INTERNAL_EXISTS);
  EXPECT_EQ(KZCloseShedInterface(internal), 1);
  EXPECT_EQ(KZShedInterfaceGetInternal(), nullptr);
  EXPECT_EQ(KZCloseShedInterface(nullptr), 0);
}

TEST_F(Interface, DefaultCallbacksCountInTheParentWord) {
  auto* object = static_cast<KZINTERFACE*>(KZ_MALLOC(1, sizeof(KZINTERFACE)));
  EXPECT_EQ(KZ_interface_AddRef(object), reinterpret_cast<KZITEM>(object));
  EXPECT_EQ(KZ_interface_AddRef(object), reinterpret_cast<KZITEM>(object));
  KZ_interface_NoAddRef(object);
  EXPECT_EQ(KZ_interface_Event(object, 1, 2), 1);
  EXPECT_EQ(KZ_interface_Close(object), 2) << "a count above 1 keeps the object";
  // These callbacks keep their count in the parent pointer, so writing 1 there leaves a single
  // reference. The next close then answers 0, and the object is not used after it.
  KZInterfaceSetParentPTR(object, reinterpret_cast<void*>(1));
  EXPECT_EQ(KZ_interface_Close(object), 0);
  EXPECT_EQ(KZ_interface_IsValidate(), 1);
}

}  // namespace
