// Which avatar parts the avatar picture screen draws: a process-wide record the program
// creates at start (all values 0) and deletes at close.
#pragma once

#include "kzdef.h"

struct PhotoPartFlags {
  // The values in `flags`, in order.
  enum Part { kMechro = 0, kBag = 1, kAvatar = 2, kGoggle = 3, kHelmet = 4, kPartCount = 5 };

  virtual ~PhotoPartFlags() = default;

  // The mechro's index into the body meshes.
  INT GetMechro() const { return flags[kMechro]; }
  // 0 none, else the bag number + 1.
  INT GetBag() const { return flags[kBag]; }
  INT GetAvatar() const { return flags[kAvatar]; }
  // 0 none, else the goggle number + 1.
  INT GetGoggle() const { return flags[kGoggle]; }
  // 0 the avatar's own helmet, else a helmet of the second helmet table.
  INT GetHelmet() const { return flags[kHelmet]; }
  void Clear() { Set(0, 0, 0, 0, 0); }
  void Set(INT mechro, INT bag, INT avatar, INT goggle, INT helmet) {
    flags[kMechro] = mechro;
    flags[kBag] = bag;
    flags[kAvatar] = avatar;
    flags[kGoggle] = goggle;
    flags[kHelmet] = helmet;
  }

  INT flags[kPartCount] = {};
};
