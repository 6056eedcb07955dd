// The critical section and the system survey.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "kz.h"
#include "kzcpuid.h"

namespace {

// Each thread adds 20000 by a separate read, yield and write, so without mutual exclusion updates
// would be lost and the sum would fall short of 40000. The atomic flag catches an overlap
// directly, even one that happens to leave the counter right.
TEST(CriticalSection, SerialisesTwoThreads) {
  KZCRITICALSECTION* section = KZCreateCriticalSection();
  ASSERT_NE(section, nullptr);
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  long counter = 0;  // plain: only the section keeps the increments whole
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      KZCriticalSectionBegin(section);
      // exchange hands back the previous value: true means the other thread is still between
      // setting and clearing the flag.
      if (inside.exchange(true)) ++overlaps;
      long seen = counter;
      // Yielding between the read and the write gives the other thread a chance to run at the
      // worst moment, which a plain increment would seldom do.
      std::this_thread::yield();
      counter = seen + 1;
      inside.store(false);
      KZCriticalSectionEnd(section);
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_EQ(counter, 40000);
  EXPECT_EQ(overlaps.load(), 0);
  // This thread holds the section when it closes it; the next test also enters before closing.
  KZCriticalSectionBegin(section);
  EXPECT_EQ(KZCloseCriticalSection(section), 0u);
}

// The section is entered twice, once through the table and once through the function, so the first
// exit has to leave it held. Only the second exit may let another thread in.
TEST(CriticalSection, IsReentrantAndFreesForOthersWhenLeftAsOftenAsEntered) {
  KZCRITICALSECTION* section = KZCreateCriticalSection();
  ASSERT_NE(section, nullptr);
  // The operation table reaches the same operations.
  EXPECT_EQ(section->table->begin(section), 0u);
  EXPECT_EQ(KZCriticalSectionBegin(section), 0u);
  EXPECT_EQ(section->table->end(section), 0u);

  // The async policy forces a second thread. A deferred call would run on the waiting thread,
  // which a reentrant section admits at once.
  auto other = std::async(std::launch::async, [section] {
    KZCriticalSectionBegin(section);
    KZCriticalSectionEnd(section);
  });
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);  // still held once
  EXPECT_EQ(KZCriticalSectionEnd(section), 0u);
  // Besides showing the release, this wait lets the other thread finish with the section before it
  // is closed below.
  EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  KZCriticalSectionBegin(section);
  EXPECT_EQ(section->table->close(section), 0u);
}

// The fields count kilobytes, as the K row shows by giving them back unchanged: 2097152 / 1024 =
// 2048 for M, and 2048 / 1024 = 2 for G. An unknown unit such as x gives kilobytes too.
TEST(SysInfo, MemoryInEveryUnit) {
  KZSYSINFO info;
  memset(&info, 0, sizeof(info));
  info.total_memory = 2097152;
  info.free_memory = 524288;
  info.memory_load = 75;
  struct Case {
    char unit;
    double total;
    double free;
  };
  const Case cases[] = {{'G', 2.0, 0.5}, {'M', 2048.0, 512.0}, {'K', 2097152.0, 524288.0}, {'x', 2097152.0, 524288.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_DOUBLE_EQ(KZSysinfoGetTotalMemory(&info, c.unit), c.total);
    EXPECT_DOUBLE_EQ(KZSysinfoGetLeftMemory(&info, c.unit), c.free);
  }
  EXPECT_EQ(KZSysinfoGetMemoryLoad(&info), 75u);
}

// Numbers come back as zero but texts as a null pointer, not as an empty string, so a caller has
// to check a text before printing it.
TEST(SysInfo, GettersOfANullRecordGiveZero) {
  EXPECT_EQ(KZSysinfoGetOSVersion(nullptr), 0u);
  EXPECT_EQ(KZSysinfoGetOSBuild(nullptr), 0u);
  EXPECT_EQ(KZSysinfoGetOSDesc(nullptr), nullptr);
  EXPECT_EQ(KZSysinfoGetCPUVender(nullptr), nullptr);
  EXPECT_EQ(KZSysinfoGetCPUDesc(nullptr), nullptr);
  EXPECT_EQ(KZSysinfoGetCPUSpeed(nullptr), 0u);
  EXPECT_EQ(KZSysinfoGetTotalMemory(nullptr, 'G'), 0.0);
  EXPECT_EQ(KZSysinfoGetLeftMemory(nullptr, 'M'), 0.0);
  EXPECT_EQ(KZSysinfoGetMemoryLoad(nullptr), 0u);
}

// Leaf registers are EAX, EBX, ECX, EDX; vendor text "GenuineIntel" split as EBX EDX ECX.
kz::CpuidLeaves IntelLeaves() {
  // The decoding tests below start from this register set and overwrite only the parts they are
  // about.
  kz::CpuidLeaves leaves;
  leaves.available = true;
  memcpy(&leaves.leaf0[1], "Genu", 4);
  memcpy(&leaves.leaf0[3], "ineI", 4);
  memcpy(&leaves.leaf0[2], "ntel", 4);
  // Family is bits 8 to 11, model bits 4 to 7 and stepping bits 0 to 3. The 3 in bits 16 to 19 is
  // the extended model, which the expected model of 10 leaves out.
  leaves.leaf1[0] = 0x000306A9;  // family 6, model 10, stepping 9
  leaves.leaf1[1] = 0x35080107;  // APIC id 0x35 (4 bits kept: 5), 8 logical, brand index 7
  // ECX bit 0 is SSE3 and bit 5 is VMX.
  leaves.leaf1[2] = (1u << 0) | (1u << 5);
  // EDX bits in order: FPU, TSC, MMX, SSE, SSE2 and HTT.
  leaves.leaf1[3] = (1u << 0) | (1u << 4) | (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28);
  // The highest extended leaf lies above 0x80000001 (features) and 0x80000002 to 0x80000004 (brand
  // text), so both count as present.
  leaves.max_extended = 0x80000008u;
  // Bit 22 is MMX+ and bit 31 is 3DNow!. Bit 30, 3DNow!+, stays clear, so the last expected flag
  // is 0.
  leaves.extended1[3] = (1u << 22) | (1u << 31);
  // 24 characters and the closing zero.
  memcpy(leaves.brand, "Test Processor @ 1.00GHz", 25);
  return leaves;
}

TEST(SysInfo, DecodesTheProcessorLeaves) {
  KZSYSINFO info;
  memset(&info, 0, sizeof(info));
  kz::DecodeProcessor(IntelLeaves(), &info);
  EXPECT_STREQ(info.vendor, "GenuineIntel");
  EXPECT_EQ(info.family, 6u);
  EXPECT_EQ(info.model, 10u);
  EXPECT_EQ(info.stepping, 9u);
  EXPECT_EQ(info.brand_index, 7u);
  EXPECT_EQ(info.apic_id, 5u);
  EXPECT_EQ(info.logical_processors, 8u);
  EXPECT_STREQ(info.processor_name, "Test Processor @ 1.00GHz");
  // The entries stand in the order of the feature indexes. If the count grows, missing entries at
  // the end become 0 without a compile error, so a new feature needs its value here.
  const BYTE expected[KZ_SYSINFO_FEATURE_COUNT] = {
      1 /*VMX*/, 1 /*FPU*/, 0 /*VME*/,  1 /*TSC*/,  0 /*PAE*/,  0 /*APIC*/, 0 /*MTRR*/,
      0 /*PAT*/, 0 /*PSE36*/, 0 /*DTES*/, 1 /*MMX*/, 1 /*MMX+*/, 1 /*SSE*/, 1 /*SSE2*/,
      1 /*SSE3*/, 1 /*HTT*/, 0 /*IA64*/, 1 /*3DNow!*/, 0 /*3DNow!+*/};
  for (size_t i = 0; i < KZ_SYSINFO_FEATURE_COUNT; ++i) EXPECT_EQ(info.features[i], expected[i]) << "feature " << i;
}

// With 0x80000000 as the highest extended leaf, neither the feature leaf nor the brand leaves
// exist. All feature bits are set and the brand text is still filled in, so a decoder that skipped
// the limit check would report both.
TEST(SysInfo, ExtendedLeavesAreOnlyReadWhereTheyExist) {
  kz::CpuidLeaves leaves = IntelLeaves();
  leaves.max_extended = 0x80000000u;  // registers of the absent leaves hold leftovers
  leaves.extended1[3] = 0xFFFFFFFFu;
  KZSYSINFO info;
  memset(&info, 0, sizeof(info));
  kz::DecodeProcessor(leaves, &info);
  EXPECT_EQ(info.features[KZ_FEATURE_MMXEXT], 0);
  EXPECT_EQ(info.features[KZ_FEATURE_3DNOW], 0);
  EXPECT_EQ(info.features[KZ_FEATURE_3DNOWEXT], 0);
  EXPECT_STREQ(info.processor_name, "Unknown CPU");
}

// The brand index byte in leaf 1 is still 7 here; only the vendor text differs, and that alone has
// to bring the index to 0.
TEST(SysInfo, BrandIndexOnlyForIntelAndUnknownProcessor) {
  kz::CpuidLeaves leaves = IntelLeaves();
  memcpy(&leaves.leaf0[1], "Auth", 4);
  memcpy(&leaves.leaf0[3], "enti", 4);
  memcpy(&leaves.leaf0[2], "cAMD", 4);
  KZSYSINFO info;
  memset(&info, 0, sizeof(info));
  kz::DecodeProcessor(leaves, &info);
  EXPECT_STREQ(info.vendor, "AuthenticAMD");
  EXPECT_EQ(info.brand_index, 0u);

  // Clearing the record again keeps results of the first decode from passing for those of the
  // second.
  memset(&info, 0, sizeof(info));
  kz::DecodeProcessor(kz::CpuidLeaves(), &info);
  EXPECT_STREQ(info.processor_name, "Unknown CPU");
  EXPECT_EQ(info.logical_processors, 1u);
  EXPECT_STREQ(info.vendor, "");
}

TEST(SysInfo, SurveysThisMachine) {
  KZSYSINFO info;
  DWORD speed = KZQuerySysInfo(&info);
  EXPECT_EQ(speed, info.speed);
  EXPECT_EQ(KZSysinfoGetCPUSpeed(&info), speed);
  EXPECT_GT(info.total_memory, 0u);
  EXPECT_LE(info.free_memory, info.total_memory);
  EXPECT_LE(info.memory_load, 100u);

  // How the version numbers become the description is fixed by the edition table below;
  // here the running system's own numbers must come through from the platform.
  struct utsname names;
  ASSERT_EQ(uname(&names), 0);
  OSVERSIONINFOA version;
  // GetVersionExA requires the structure's size to be set before the call.
  version.dwOSVersionInfoSize = sizeof(version);
  ASSERT_TRUE(GetVersionExA(&version));
  // The version packs major into the high and minor into the low 16 bits: 6.8 becomes 0x00060008.
  EXPECT_EQ(KZSysinfoGetOSVersion(&info) >> 16, version.dwMajorVersion);
  EXPECT_EQ(KZSysinfoGetOSVersion(&info) & 0xFFFFu, version.dwMinorVersion);
  EXPECT_EQ(KZSysinfoGetOSBuild(&info), version.dwBuildNumber);
  EXPECT_EQ(info.nt_family, 0u);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(std::string(KZSysinfoGetOSDesc(&info)).rfind(std::string(names.sysname) + " (Version ", 0), 0u)
      << KZSysinfoGetOSDesc(&info);
  EXPECT_STRNE(KZSysinfoGetCPUDesc(&info), "");
#if defined(__x86_64__) || defined(__i386__)
  // Three registers of four characters each.
  EXPECT_EQ(strlen(KZSysinfoGetCPUVender(&info)), 12u);
  // The builtin promises only a nonzero value for a supported feature, hence the conversion to 1
  // or 0.
  EXPECT_EQ(info.features[KZ_FEATURE_SSE2], __builtin_cpu_supports("sse2") ? 1 : 0);
  EXPECT_EQ(info.features[KZ_FEATURE_SSE3], __builtin_cpu_supports("sse3") ? 1 : 0);
  EXPECT_EQ(info.features[KZ_FEATURE_MMX], __builtin_cpu_supports("mmx") ? 1 : 0);
  // Any processor of this century runs between 100 MHz and 10 GHz.
  EXPECT_GT(speed, 100000u);
  // Speed is in kilohertz, so this bound is 10 GHz.
  EXPECT_LT(speed, 10000000u);
#endif
}

LONGLONG FrozenClock() { return 5000000000LL; }

// The overrides outlive the test, so each is undone here. The checks are EXPECT, not ASSERT, so
// that a failure still reaches the lines that undo them.
TEST(SysInfo, SpeedIsZeroWithoutAUsableCounter) {
  KZSYSINFO info;
  BxTestSetPerformanceCounterAvailable(false);
  EXPECT_EQ(KZQuerySysInfo(&info), 0u);
  BxTestSetPerformanceCounterAvailable(true);
  // A counter that does not move must not divide by zero.
  BxTestSetClock(&FrozenClock);
  EXPECT_EQ(KZQuerySysInfo(&info), 0u);
  BxTestSetClock(nullptr);
}

TEST(SysInfo, NamesEveryWindowsEdition) {
  struct Case {
    DWORD platform;
    DWORD major;
    DWORD minor;
    DWORD build;
    const char* service_pack;
    const char* text;
    DWORD reported_build;
    DWORD nt_family;
  };
  // For platform 1 only the low 16 bits of the build are reported: 0x04000457 gives 0x0457 = 1111.
  // The service pack letter picks the edition: B or C makes 95 an OSR2, A makes 98 an SE, but A
  // leaves 95 plain. The host platform takes its system name from the service pack field.
  const Case cases[] = {
      {1, 4, 0, 0x04000457, " C", "Microsoft Windows 95 OSR2 (Version 4.0 Build 1111)", 1111, 0},
      {1, 4, 0, 0x04000457, " B", "Microsoft Windows 95 OSR2 (Version 4.0 Build 1111)", 1111, 0},
      {1, 4, 0, 950, " A", "Microsoft Windows 95 (Version 4.0 Build 950)", 950, 0},
      {1, 4, 10, 2222, " A ", "Microsoft Windows 98 SE (Version 4.10 Build 2222)", 2222, 0},
      {1, 4, 10, 1998, "", "Microsoft Windows 98 (Version 4.10 Build 1998)", 1998, 0},
      {1, 4, 90, 3000, "", "Microsoft Windows ME (Version 4.90 Build 3000)", 3000, 0},
      {1, 4, 50, 1, "", "Microsoft Windows Unknown 98 class (Version 4.50 Build 1)", 1, 0},
      {1, 5, 0, 1, "", "Microsoft Windows Unknown 98 class (Version 5.0 Build 1)", 1, 0},
      {2, 4, 0, 1381, "Service Pack 6", "Microsoft Windows NT (Version 4.0 Build 1381)", 1381, 1},
      {2, 5, 0, 2195, "", "Microsoft Windows 2000 (Version 5.0 Build 2195)", 2195, 1},
      {2, 5, 1, 2600, "", "Microsoft Windows XP (Version 5.1 Build 2600)", 2600, 1},
      {2, 5, 2, 3790, "", "Microsoft Windows 2003 (Version 5.2 Build 3790)", 3790, 1},
      {2, 6, 0, 6000, "", "Microsoft Windows Vista (Version 6.0 Build 6000)", 6000, 1},
      {2, 6, 1, 7601, "", "Microsoft Windows Unknown NT class (Version 6.1 Build 7601)", 7601, 1},
      {0, 3, 10, 0, "", "Microsoft Windows Win32s (Version 3.10 Build 0)", 0, 0},
      {VER_PLATFORM_HOST, 6, 8, 12, "Linux", "Linux (Version 6.8 Build 12)", 12, 0},
      {7, 1, 2, 3, "", "Microsoft Windows Unknown (Version 1.2 Build 3)", 3, 0},
      {3, 1, 2, 3, "Service Pack 1", "Microsoft Windows Unknown (Version 1.2 Build 3)", 3, 0},
  };
  BxTestSetPerformanceCounterAvailable(false);  // no 100 ms measurement per case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OSVERSIONINFOEXA version;
    memset(&version, 0, sizeof(version));
    version.dwPlatformId = c.platform;
    version.dwMajorVersion = c.major;
    version.dwMinorVersion = c.minor;
    version.dwBuildNumber = c.build;
    strcpy(version.szCSDVersion, c.service_pack);
    BxTestSetVersionInfo(&version);
    KZSYSINFO info;
    KZQuerySysInfo(&info);
    EXPECT_STREQ(KZSysinfoGetOSDesc(&info), c.text);
    // For 4.10 this is 0x0004000A: the minor number is stored as ten, not as decimal digits.
    EXPECT_EQ(KZSysinfoGetOSVersion(&info), (c.major << 16) | c.minor);
    EXPECT_EQ(KZSysinfoGetOSBuild(&info), c.reported_build);
    EXPECT_EQ(info.nt_family, c.nt_family);
  }
  BxTestSetVersionInfo(nullptr);
  BxTestSetPerformanceCounterAvailable(true);
}

}  // namespace
