// The critical section object and the system survey.
#include "kzsystem.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KZ_HAS_CPUID 1
#else
// Without CPUID, ReadCpuid returns its record as constructed and the time stamp reads as 0, so the
// measured speed comes out as 0.
#define KZ_HAS_CPUID 0
#endif

#include "kzcpuid.h"
#include "kzerror.h"
#include "kzinterface.h"
#include "kzmemory.h"
#include "kzstring.h"

// The version fields answer the interface header's class, subset and description getters.
static_assert(offsetof(KZSYSINFO, os_version) == offsetof(KZINTERFACE, class_word), "OS version as the class");
static_assert(offsetof(KZSYSINFO, os_build) == offsetof(KZINTERFACE, subset), "OS build as the subset");
static_assert(offsetof(KZSYSINFO, os_text) == offsetof(KZINTERFACE, desc), "OS text as the description");

// ---- critical section ----

namespace {

// Filled by position, so the order must stay that of KZCRITICALSECTIONTABLE: close, begin, end.
// Sections share this one constant table, so closing one has no table to free.
const KZCRITICALSECTIONTABLE kCriticalSectionTable = {&KZCloseCriticalSection, &KZCriticalSectionBegin,
                                                      &KZCriticalSectionEnd};

}  // namespace

KZCRITICALSECTION* KZCreateCriticalSection(void) {
  auto* section = static_cast<KZCRITICALSECTION*>(KZ_MALLOC(1, sizeof(KZCRITICALSECTION)));
  if (section == nullptr) return nullptr;
  section->table = &kCriticalSectionTable;
  InitializeCriticalSection(&section->section);
  return section;
}

KZERRORCODE KZCloseCriticalSection(KZCRITICALSECTION* section) {
  if (section == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  // Undoes one entry only: a thread that has entered twice must call KZCriticalSectionEnd once
  // before closing, so that the section is free when it is deleted.
  LeaveCriticalSection(&section->section);
  DeleteCriticalSection(&section->section);
  KZFree(section);
  return 0;
}

KZERRORCODE KZCriticalSectionBegin(KZCRITICALSECTION* section) {
  if (section == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  EnterCriticalSection(&section->section);
  return 0;
}

KZERRORCODE KZCriticalSectionEnd(KZCRITICALSECTION* section) {
  if (section == nullptr) return KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
  LeaveCriticalSection(&section->section);
  return 0;
}

// ---- processor ----

namespace kz {

#if KZ_HAS_CPUID
namespace {

void Ask(unsigned leaf, DWORD (&registers)[4]) { __cpuid(leaf, registers[0], registers[1], registers[2], registers[3]); }

}  // namespace
#endif

CpuidLeaves ReadCpuid() {
  CpuidLeaves leaves;
#if KZ_HAS_CPUID
  // Zero when the identification flag cannot be toggled.
  unsigned max_leaf = __get_cpuid_max(0, nullptr);
  if (max_leaf == 0) return leaves;
  leaves.available = true;
  Ask(0, leaves.leaf0);
  Ask(1, leaves.leaf1);
  // The extended range reports its own highest leaf, so each extended leaf below is asked for only
  // when this limit reaches it.
  leaves.max_extended = __get_cpuid_max(0x80000000u, nullptr);
  if (leaves.max_extended >= 0x80000001u) Ask(0x80000001u, leaves.extended1);
  if (leaves.max_extended >= 0x80000004u) {
    // Leaves 0x80000002 to 0x80000004 return 16 bytes of the brand text each, 48 in all; the test
    // above checks for the last of the three.
    for (unsigned i = 0; i < 3; ++i) Ask(0x80000002u + i, leaves.brand[i]);
  }
#endif
  return leaves;
}

namespace {

// The values index the register arrays, so their order must match the one in which Ask stores the
// registers.
enum Register { kEax, kEbx, kEcx, kEdx };

struct FeatureSource {
  KZSYSINFOFEATURE feature;
  Register reg;
  int bit;
};

// Flags found in leaf 1, each with its register and bit: SSE2, for example, is bit 26 of EDX. With
// the three in kExtendedFeatures, the tables cover all 19 flags of KZSYSINFOFEATURE.
constexpr FeatureSource kLeaf1Features[] = {
    {KZ_FEATURE_VMX, kEcx, 5},    {KZ_FEATURE_SSE3, kEcx, 0},  {KZ_FEATURE_FPU, kEdx, 0},
    {KZ_FEATURE_VME, kEdx, 1},    {KZ_FEATURE_TSC, kEdx, 4},   {KZ_FEATURE_PAE, kEdx, 6},
    {KZ_FEATURE_APIC, kEdx, 9},   {KZ_FEATURE_MTRR, kEdx, 12}, {KZ_FEATURE_PAT, kEdx, 16},
    {KZ_FEATURE_PSE36, kEdx, 17}, {KZ_FEATURE_DTES, kEdx, 21}, {KZ_FEATURE_MMX, kEdx, 23},
    {KZ_FEATURE_SSE, kEdx, 25},   {KZ_FEATURE_SSE2, kEdx, 26}, {KZ_FEATURE_HTT, kEdx, 28},
    {KZ_FEATURE_IA64, kEdx, 30}};

constexpr FeatureSource kExtendedFeatures[] = {
    {KZ_FEATURE_MMXEXT, kEdx, 22}, {KZ_FEATURE_3DNOWEXT, kEdx, 30}, {KZ_FEATURE_3DNOW, kEdx, 31}};

template <size_t N>
void SetFeatures(const FeatureSource (&sources)[N], const DWORD (&registers)[4], KZSYSINFO* info) {
  // Shifting the wanted bit down to bit 0 and masking stores exactly 0 or 1: 0x04000000 >> 26
  // gives 1 for SSE2.
  for (const FeatureSource& source : sources)
    info->features[source.feature] = (registers[source.reg] >> source.bit) & 1u;
}

void SetProcessorName(const CpuidLeaves& leaves, KZSYSINFO* info) {
  // One byte more than the 48 copied, so the text stays terminated even when the processor fills
  // all of them.
  char brand[49] = {};
  if (leaves.max_extended >= 0x80000004u) memcpy(brand, leaves.brand, 48);
  KZStringCopyASC(info->processor_name, brand[0] != '\0' ? brand : "Unknown CPU");
}

}  // namespace

// Expects a zeroed record: without CPUID it sets only the name and the processor count, and
// without leaf 0x80000001 it leaves the three extended flags alone.
void DecodeProcessor(const CpuidLeaves& leaves, KZSYSINFO* info) {
  if (!leaves.available) {
    KZStringCopyASC(info->processor_name, "Unknown CPU");
    info->logical_processors = 1;
    return;
  }
  // The vendor text is EBX, EDX, ECX of leaf 0.
  memcpy(info->vendor, &leaves.leaf0[kEbx], 4);
  memcpy(info->vendor + 4, &leaves.leaf0[kEdx], 4);
  memcpy(info->vendor + 8, &leaves.leaf0[kEcx], 4);
  info->vendor[12] = '\0';
  // Stepping, model and family are successive 4-bit fields from bit 0 up: 0x6A9 gives stepping 9,
  // model 10 and family 6.
  DWORD signature = leaves.leaf1[kEax];
  DWORD misc = leaves.leaf1[kEbx];
  info->stepping = signature & 0xF;
  info->model = (signature >> 4) & 0xF;
  info->family = (signature >> 8) & 0xF;
  if (strcmp(info->vendor, "GenuineIntel") == 0) info->brand_index = misc & 0xFF;
  info->apic_id = (misc >> 24) & 0xF;
  info->logical_processors = (misc >> 16) & 0xF;
  SetFeatures(kLeaf1Features, leaves.leaf1, info);
  if (leaves.max_extended >= 0x80000001u) SetFeatures(kExtendedFeatures, leaves.extended1, info);
  SetProcessorName(leaves, info);
}

}  // namespace kz

// ---- survey ----

namespace {

// Saturates instead of wrapping: 4 TB of memory is 4294967296 KB, one too many for a DWORD, and
// becomes 4294967295 rather than 0.
DWORD ClampToDword(ULONGLONG value) { return static_cast<DWORD>(std::min<ULONGLONG>(value, 0xFFFFFFFFull)); }

void QueryMemory(KZSYSINFO* info) {
  MEMORYSTATUSEX status;
  memset(&status, 0, sizeof(status));
  // GlobalMemoryStatusEx fails unless the size is set beforehand; on failure the memory fields
  // keep the zeros from KZQuerySysInfo.
  status.dwLength = sizeof(status);
  if (!GlobalMemoryStatusEx(&status)) return;
  info->total_memory = ClampToDword(status.ullTotalPhys / 1024);
  info->free_memory = ClampToDword(status.ullAvailPhys / 1024);
  info->memory_load = status.dwMemoryLoad;
}

const char* Windows9xEdition(const OSVERSIONINFOEXA& version) {
  if (version.dwMajorVersion != 4) return "Unknown 98 class";
  // Windows 95 and 98 put the release letter behind a leading space, as in " A", hence index 1.
  char mark = version.szCSDVersion[1];
  switch (version.dwMinorVersion) {
    case 0:
      return mark == 'C' || mark == 'B' ? "95 OSR2" : "95";
    case 10:
      return mark == 'A' ? "98 SE" : "98";
    case 90:
      return "ME";
    default:
      return "Unknown 98 class";
  }
}

const char* WindowsNtEdition(const OSVERSIONINFOEXA& version) {
  DWORD major = version.dwMajorVersion;
  DWORD minor = version.dwMinorVersion;
  if (major <= 4) return "NT";
  if (major == 5 && minor == 0) return "2000";
  if (major == 5 && minor == 1) return "XP";
  if (major == 5 && minor == 2) return "2003";
  if (major == 6 && minor == 0) return "Vista";
  return "Unknown NT class";
}

void QueryVersion(KZSYSINFO* info) {
  OSVERSIONINFOEXA version;
  memset(&version, 0, sizeof(version));
  version.dwOSVersionInfoSize = sizeof(version);
  // The extended structure begins with the members of OSVERSIONINFOA, which makes the cast valid;
  // the size set above tells the system which of the two it got. On failure the version stays 0
  // and the text empty.
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return;
  version.szCSDVersion[sizeof(version.szCSDVersion) - 1] = '\0';
  DWORD build = version.dwBuildNumber;
  const char* edition = nullptr;
  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
      // On Windows 9x the high word repeats the major and minor version: 0x040A08AE is version
      // 4.10, build 0x08AE = 2222.
      build &= 0xFFFF;
      edition = Windows9xEdition(version);
      break;
    case VER_PLATFORM_WIN32_NT:
      info->nt_family = 1;
      edition = WindowsNtEdition(version);
      break;
    case VER_PLATFORM_WIN32s:
      edition = "Win32s";
      break;
    case VER_PLATFORM_HOST:
      // The edition stays null, which selects the second form of the text below.
      break;
    default:
      edition = "Unknown";
      break;
  }
  // Version 5.1 becomes 0x00050001.
  info->os_version = (version.dwMajorVersion << 16) | (version.dwMinorVersion & 0xFFFF);
  info->os_build = build;
  auto major = static_cast<int>(version.dwMajorVersion);
  auto minor = static_cast<int>(version.dwMinorVersion);
  auto build_number = static_cast<int>(build);
  if (edition != nullptr) {
    KZStringFormatLengthASC(info->os_text, sizeof(info->os_text), "Microsoft Windows %s (Version %d.%d Build %d)",
                            edition, major, minor, build_number);
    return;
  }
  // The host system, when it is not Windows, names itself in the service-pack text.
  const char* name = version.szCSDVersion[0] != '\0' ? version.szCSDVersion : "Unknown";
  KZStringFormatLengthASC(info->os_text, sizeof(info->os_text), "%s (Version %d.%d Build %d)", name, major, minor,
                          build_number);
}

ULONGLONG ReadTimeStampCounter() {
#if KZ_HAS_CPUID
  return __rdtsc();
#else
  return 0;
#endif
}

// Time-stamp cycles per millisecond of the performance counter over a 100 ms sleep.
DWORD MeasureSpeed() {
  LARGE_INTEGER frequency;
  // A missing counter, or one slower than 1000 ticks a second, leaves the speed unknown, reported
  // as 0.
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart < 1000) return 0;
  LARGE_INTEGER count_before, count_after;
  // Both ends read the performance counter first and the time stamp second, so the two intervals
  // are shifted alike and cover nearly the same span.
  QueryPerformanceCounter(&count_before);
  ULONGLONG cycles_before = ReadTimeStampCounter();
  Sleep(100);
  QueryPerformanceCounter(&count_after);
  ULONGLONG cycles_after = ReadTimeStampCounter();
  // Sleep may overrun, so the cycles are divided by the measured time, not by 100. With 10000000
  // ticks a second, 1010000 ticks are 101 ms, and 303000000 cycles then give 3000000 per
  // millisecond, a 3 GHz clock.
  double milliseconds = static_cast<double>(count_after.QuadPart - count_before.QuadPart) /
                        (static_cast<double>(frequency.QuadPart) / 1000.0);
  if (milliseconds <= 0.0) return 0;
  return ClampToDword(static_cast<ULONGLONG>(static_cast<double>(cycles_after - cycles_before) / milliseconds));
}

}  // namespace

DWORD KZQuerySysInfo(KZSYSINFO* info) {
  if (info == nullptr) return 0;
  // Must come first: the steps below skip fields when a query fails, and those fields then read as
  // 0 or empty text.
  memset(info, 0, sizeof(*info));
  QueryMemory(info);
  QueryVersion(info);
  kz::DecodeProcessor(kz::ReadCpuid(), info);
  info->speed = MeasureSpeed();
  return info->speed;
}

DWORD KZSysinfoGetOSVersion(const KZSYSINFO* info) { return info != nullptr ? info->os_version : 0; }

DWORD KZSysinfoGetOSBuild(const KZSYSINFO* info) { return info != nullptr ? info->os_build : 0; }

// Points into the caller's record, as the vendor and processor getters do, so the text lasts only
// as long as the record and changes when it is filled again.
const char* KZSysinfoGetOSDesc(const KZSYSINFO* info) { return info != nullptr ? info->os_text : nullptr; }

const char* KZSysinfoGetCPUVender(const KZSYSINFO* info) { return info != nullptr ? info->vendor : nullptr; }

const char* KZSysinfoGetCPUDesc(const KZSYSINFO* info) { return info != nullptr ? info->processor_name : nullptr; }

DWORD KZSysinfoGetCPUSpeed(const KZSYSINFO* info) { return info != nullptr ? info->speed : 0; }

namespace {

// The stored unit is the kilobyte: 8388608 gives 8192 for 'M' and 8 for 'G'. The letters are
// case-sensitive, so 'g' returns kilobytes.
double InUnit(DWORD kilobytes, char unit) {
  switch (unit) {
    case 'M':
      return kilobytes / 1024.0;
    case 'G':
      return kilobytes / 1048576.0;
    default:
      return kilobytes;
  }
}

}  // namespace

double KZSysinfoGetTotalMemory(const KZSYSINFO* info, char unit) {
  return info != nullptr ? InUnit(info->total_memory, unit) : 0.0;
}

double KZSysinfoGetLeftMemory(const KZSYSINFO* info, char unit) {
  return info != nullptr ? InUnit(info->free_memory, unit) : 0.0;
}

DWORD KZSysinfoGetMemoryLoad(const KZSYSINFO* info) { return info != nullptr ? info->memory_load : 0; }
