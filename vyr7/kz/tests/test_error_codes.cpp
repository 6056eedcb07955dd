// Every null or otherwise unusable argument the base library refuses: what the call
// answers and the error code it leaves. The allocator's refusals are checked with its
// other failures in test_memory.cpp.
#include <gtest/gtest.h>

#include <functional>

#include "kz.h"

namespace {

// Differs from the code the table expects, so a call that sets no code at all is caught.
constexpr KZERRORCODE kUntouched = 0x7777u;

// Runs a table of refused calls and compares both the answer and the error code. The answers
// follow no single convention: some calls give -1, some 0, and KZ_interface_AddRef and the
// critical-section calls return the error code 0x10010 itself. A caller therefore can't test them
// all in the same way.
TEST(ErrorCodes, RefusedArgumentsAnswerAndSetTheirCode) {
  struct Case {
    const char* name;
    // One wide signed type holds the int results and the KZITEM ones, which are cast. A call
    // without a result has its lambda return 0, so for it only the error code tells anything.
    std::function<long long()> call;
    long long result;
    KZERRORCODE code;
  };
  const Case cases[] = {
      {"KZ_interface_Close(null)", [] { return KZ_interface_Close(nullptr); }, -1, 0x10010u},
      {"KZ_interface_AddRef(null)", [] { return static_cast<long long>(KZ_interface_AddRef(nullptr)); }, 0x10010,
       0x10010u},
      {"KZ_interface_NoAddRef(null)",
       [] {
         KZ_interface_NoAddRef(nullptr);
         return 0LL;
       },
       0, 0x10010u},
      {"KZ_interface_Event(null)", [] { return KZ_interface_Event(nullptr, 1, 2); }, 0, 0x10010u},
      {"KZStringFind(null text)", [] { return KZStringFind(nullptr, u"a", 0); }, -1, 0x10010u},
      {"KZStringFind(null pattern)", [] { return KZStringFind(u"a", nullptr, 0); }, -1, 0x10010u},
      {"KZStringFindASC(null text)", [] { return KZStringFindASC(nullptr, "a", 0); }, -1, 0x10010u},
      {"KZStringFindASC(null pattern)", [] { return KZStringFindASC("a", nullptr, 0); }, -1, 0x10010u},
      {"KZCloseCriticalSection(null)", [] { return static_cast<long long>(KZCloseCriticalSection(nullptr)); },
       0x10010, 0x10010u},
      {"KZCriticalSectionBegin(null)", [] { return static_cast<long long>(KZCriticalSectionBegin(nullptr)); },
       0x10010, 0x10010u},
      {"KZCriticalSectionEnd(null)", [] { return static_cast<long long>(KZCriticalSectionEnd(nullptr)); }, 0x10010,
       0x10010u},
      {"KZTimerGetHPF(null)", [] { return KZTimerGetHPF(nullptr); }, 0, 0x10010u},
      {"KZCreateOutput(null)", [] { return KZCreateOutput(nullptr, 0); }, 0, 0x10010u},
  };
  for (const Case& c : cases) {
    // The rows expect the same code, so without this reset the code left by one row would satisfy
    // the next.
    KZErrorSetCode(kUntouched);
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(KZErrorGetCode(), c.code) << c.name;
  }
}

}  // namespace
