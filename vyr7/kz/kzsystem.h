// The critical section for callers that share data between threads, and the one-shot
// survey of the machine: system version, memory, processor and its clock.
#pragma once

#include "kzdef.h"

// ---- critical section ----

struct KZCRITICALSECTION;

struct KZCRITICALSECTIONTABLE {
  KZERRORCODE (*close)(KZCRITICALSECTION* section);
  KZERRORCODE (*begin)(KZCRITICALSECTION* section);
  KZERRORCODE (*end)(KZCRITICALSECTION* section);
};

struct KZCRITICALSECTION {
  const KZCRITICALSECTIONTABLE* table;
  CRITICAL_SECTION section;
};

// A new section (tracked), or null with 0x1000B.
KZAPI KZCRITICALSECTION* KZCreateCriticalSection(void);
// The calling thread holds the section: leaves it once, deletes it and frees it.
// These three return 0, or store and return 0x10010 for a null section.
KZAPI KZERRORCODE KZCloseCriticalSection(KZCRITICALSECTION* section);
// Enters the section, waiting while another thread holds it; re-entrant.
KZAPI KZERRORCODE KZCriticalSectionBegin(KZCRITICALSECTION* section);
KZAPI KZERRORCODE KZCriticalSectionEnd(KZCRITICALSECTION* section);

// ---- system information ----

#define KZ_SYSINFO_TEXT_SIZE 260u
#define KZ_SYSINFO_VENDOR_SIZE 13u
#define KZ_SYSINFO_FEATURE_COUNT 19u

// Feature flags: "VMX", "FPU", "VME", "TSC", "PAE", "APIC", "MTRR", "PAT", "PSE36",
// "DTES", "MMX", "MMX+", "SSE", "SSE2", "SSE3", "HTT", "IA64", "3DNow!", "3DNow!+".
enum KZSYSINFOFEATURE {
  KZ_FEATURE_VMX,
  KZ_FEATURE_FPU,
  KZ_FEATURE_VME,
  KZ_FEATURE_TSC,
  KZ_FEATURE_PAE,
  KZ_FEATURE_APIC,
  KZ_FEATURE_MTRR,
  KZ_FEATURE_PAT,
  KZ_FEATURE_PSE36,
  KZ_FEATURE_DTES,
  KZ_FEATURE_MMX,
  KZ_FEATURE_MMXEXT,
  KZ_FEATURE_SSE,
  KZ_FEATURE_SSE2,
  KZ_FEATURE_SSE3,
  KZ_FEATURE_HTT,
  KZ_FEATURE_IA64,
  KZ_FEATURE_3DNOW,
  KZ_FEATURE_3DNOWEXT
};

// The OS version, build and text sit where an interface header keeps its class,
// subset and description.
struct KZSYSINFO {
  DWORD reserved;
  DWORD os_version;  // major << 16 | minor
  DWORD os_build;
  DWORD nt_family;  // 1 on Windows of the NT family
  char os_text[KZ_SYSINFO_TEXT_SIZE];
  DWORD free_memory;   // available physical memory, KB
  DWORD total_memory;  // KB
  DWORD memory_load;   // percent in use
  DWORD family;
  DWORD model;
  DWORD stepping;
  DWORD brand_index;
  DWORD apic_id;
  DWORD logical_processors;
  DWORD speed;  // cycles per millisecond (kHz); 0 without a performance counter
  BYTE features[KZ_SYSINFO_FEATURE_COUNT];
  char vendor[KZ_SYSINFO_VENDOR_SIZE];
  char processor_name[KZ_SYSINFO_TEXT_SIZE];
};

// Fills the record (blocking for about 100 ms to measure the clock); returns the speed.
KZAPI DWORD KZQuerySysInfo(KZSYSINFO* info);
// The getters give 0 (null) for a null record.
KZAPI DWORD KZSysinfoGetOSVersion(const KZSYSINFO* info);
KZAPI DWORD KZSysinfoGetOSBuild(const KZSYSINFO* info);
KZAPI const char* KZSysinfoGetOSDesc(const KZSYSINFO* info);
KZAPI const char* KZSysinfoGetCPUVender(const KZSYSINFO* info);
KZAPI const char* KZSysinfoGetCPUDesc(const KZSYSINFO* info);
KZAPI DWORD KZSysinfoGetCPUSpeed(const KZSYSINFO* info);
// Memory in the unit the letter names: 'M' megabytes, 'G' gigabytes, any other kilobytes.
KZAPI double KZSysinfoGetTotalMemory(const KZSYSINFO* info, char unit);
KZAPI double KZSysinfoGetLeftMemory(const KZSYSINFO* info, char unit);
KZAPI DWORD KZSysinfoGetMemoryLoad(const KZSYSINFO* info);
