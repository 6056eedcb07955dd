// VMX models: the second mesh file format, loaded into the same model record as VMH
// (see vyrvmh.h), after which every model operation applies unchanged.
#pragma once

#include "vyrvmh.h"

// A model from a VMX image; registered, reference count 1. Every count, length and
// index is checked against the data: a broken image logs the reason and fails with
// nothing left behind and `out` untouched. Frame 0 gets the box of the whole model
// and every bone a small cube.
VYRAPI int VYRCreateVMX(void** out, const void* data, DWORD size, DWORD load_flags);
// Reads the file from the archive (null: disk) and creates the model with the load
// flags' low 16 bits and VYR_VMH_FROM_FILE. The same bytes with the same flags are parsed
// once: later loads copy the model kept from the first (the log adds "Add reference"),
// each with its own frames, vertices, buffers and textures; the last one closed frees it.
VYRAPI int VYRLoadVMX(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);
