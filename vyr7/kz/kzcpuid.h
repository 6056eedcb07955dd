// The processor identification leaves the system survey reads, and their decoding
// into the survey record; kept apart so the decoding can be checked on any leaves.
#pragma once

#include "kzsystem.h"

namespace kz {

// Registers in the order EAX, EBX, ECX, EDX.
struct CpuidLeaves {
  bool available = false;  // the processor can be asked at all
  DWORD leaf0[4] = {};
  DWORD leaf1[4] = {};
  DWORD max_extended = 0;
  DWORD extended1[4] = {};  // 0x80000001
  DWORD brand[3][4] = {};   // 0x80000002 to 0x80000004
};

CpuidLeaves ReadCpuid();
// Fills vendor, family, model, stepping, brand index, APIC id, logical processors,
// feature flags and processor name.
void DecodeProcessor(const CpuidLeaves& leaves, KZSYSINFO* info);

}  // namespace kz
