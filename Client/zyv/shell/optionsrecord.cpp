/*
 * Copies the options record to and from disk as raw bytes, so the order and size of its fields are
 * the file format; a load that finds no file creates one from the values in memory.
 */
#include "shell/optionsrecord.h"

#include <cstdio>

namespace {

const char kOptionsFile[] = ".\\Brallox.opt";

OptionsRecord g_Options;

}  // namespace

OptionsRecord* g_pOptions = &g_Options;

void OptionsRecord::Load() {
  FILE* file = fopen(BxHostPath(kOptionsFile).c_str(), "rb");
  if (file == nullptr) {
    Save();
    return;
  }
  OptionsRecord read;  // a short file leaves the defaults behind what it held
  fread(&read, 1, sizeof(read), file);
  fclose(file);
  *this = read;
}

void OptionsRecord::Save() const {
  FILE* file = fopen(BxHostPath(kOptionsFile).c_str(), "wb");
  if (file == nullptr) return;
  fwrite(this, 1, sizeof(*this), file);
  fclose(file);
}
