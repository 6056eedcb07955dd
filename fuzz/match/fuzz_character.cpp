// Builds player characters from arbitrary member values (appearance and equipped arms),
// loads them on a device from the data kit's game folder, and feeds them the calls the
// protocol client's match handlers make with the values messages carry: state changes
// (8035), remote shots (8036), rocket-arm launches (8042) and hits (8043), arm changes
// (8101), reloads (8103) and ammunition (8198), with frames of motions and state machine
// between them: no value may make a character or its arms read or write outside their
// stores. A character is loaded again only when its looks change: otherwise the one
// loaded before, back to as loaded after its last input (its fingerprint must then equal
// the one taken at its load), takes the input's abilities and arms. Runs under a display.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kzoutput.h"
#include "long_inputs.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "shell/worldquery.h"
#include "testsupport/match_fingerprint.h"
#include "vyr.h"

// What the display stack keeps for the life of the process is not the game's.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:_dri.so\nleak:libgallium\n"
         "leak:libLLVM\nleak:libSDL2\n";
}

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kMostCharacters = 2;
constexpr int kMostArmSlots = 4;
// A whole match's calls on two characters, and room for more.
constexpr int kMostCalls = 2048;

// Plays and sends nothing.
class SilentOutlet : public CharacterOutlet {
 public:
  void LoadSound(int) override {}
  void PlaySound(int, const __KZVECTOR&) override {}
  void StopSound(int) override {}
  int IsSoundPlaying(int) override { return 0; }
  void BroadcastState(INT, INT, INT, INT, const __KZVECTOR&) override {}
  void SendRevival(const __KZVECTOR&) override {}
  INT RoomMode() override { return 0; }
  void SendBoost(BYTE) override {}
  void SendArmRequest(BYTE) override {}
  void SendFire(const __KZVECTOR&, float, float, float, INT) override {}
  void SendDisguiseEnd() override {}
  void SendZoom(BYTE) override {}
  void SendSpecialRequest() override {}
};

bool Ready() {
  static const bool ready = [] {
    setenv("KZ_HEADLESS", "1", 0);
    KZOutputSetLevel(0);
    // The effects' debug lines (a line a frame for a turning sprite) would be most of
    // what a run writes.
    KZOutputSetDebug(0);
    if (chdir(BX_GAME_FOLDER) != 0) return false;
    return VYRCreate(0) && VYRCreateWindowFrame(u"fuzz", 1, 64, 48, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }();
  return ready;
}

// The input, read front to back; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return size_ == 0; }
  BYTE Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  INT Int() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<INT>(value);
  }
  WORD Word() { return static_cast<WORD>(Byte() | (Byte() << 8)); }
  // A float as a message carries it; the handlers drop messages with one that is not
  // finite, so such a value reads as 0.
  float Float() {
    const INT bits = Int();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
  }
  Vec3 Vector() {
    const float x = Float(), y = Float();
    return Vec3(x, y, Float());
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

ArmSlot ReadArmSlot(Input& in) {
  ArmSlot slot{};
  slot.nWeapon = in.Int();
  slot.fInterval = static_cast<float>(in.Word()) / 1000.0f;
  slot.nValue = in.Int();
  slot.nMaxRounds = in.Int();
  slot.nLoadRounds = in.Int();
  slot.fHudValue = static_cast<float>(in.Word()) / 1000.0f;
  slot.fSpeed = in.Float();
  slot.nKeptRounds = in.Int();
  slot.nUnlimited = in.Byte() & 1 ? -1 : 0;
  slot.nClass = in.Byte();
  return slot;
}

// A character loaded for a slot, kept while the inputs give that slot the same looks.
struct KeptCharacter {
  std::array<INT, PC_LOOK_COUNT> looks{};
  std::unique_ptr<zyvPC> pc;
  MatchFingerprint loaded;
};

MatchFingerprint FingerprintOf(const zyvPC& pc) {
  MatchFingerprint fingerprint;
  fingerprint.AddCharacter(pc);
  return fingerprint;
}

// The character of slot `index` with the input's looks, abilities and arms: the kept one
// when its looks are the same, else one loaded anew.
zyvPC* CharacterFor(Input& in, int index, CharacterOutlet* outlet, WorldQuery* world, KeptCharacter* kept) {
  std::array<INT, PC_LOOK_COUNT> looks;
  for (INT& look : looks) look = in.Int();
  const AbilityRecord ability = {in.Float(), in.Float(), in.Float(), in.Byte() % (kMostArmSlots + 1)};
  std::vector<ArmSlot> arms;
  for (INT i = 0; i < ability.nArmCount; ++i) arms.push_back(ReadArmSlot(in));
  const bool reload = kept->pc == nullptr || kept->looks != looks;
  if (reload) {
    if (kept->pc != nullptr) kept->pc->Release();
    kept->pc = std::make_unique<zyvPC>();
    kept->looks = looks;
  }
  zyvPC* pc = kept->pc.get();
  pc->SetAbilities(ability);
  pc->m_ArmSlots.clear();
  for (const ArmSlot& arm : arms) pc->AddArmSlot(arm);
  if (reload) {
    pc->m_pOutlet = outlet;
    pc->m_bLocal = index == 0 ? 1 : 0;
    pc->m_nPlayerId = index + 1;
    pc->m_pWorld = world;
    std::copy(looks.begin(), looks.end(), pc->m_nLook);
    pc->Load();
  } else {
    pc->TakeProfile();
    pc->KeepLoaded();
  }
  kept->loaded = FingerprintOf(*pc);
  return pc;
}

void Frame(zyvPC& pc) {
  zyvActor* parts[PC_PART_COUNT];
  pc.Parts(parts);
  pc.zyvActor::Update(kFrame);
  for (zyvActor* part : parts)
    if (part != nullptr) part->zyvActor::Update(kFrame);
  pc.UpdateState(kFrame);
  for (zyvRocketArm* arm : pc.m_RocketArms) arm->Update(kFrame);
}

// One handler's call on `pc` with the message's values.
void Call(Input& in, zyvPC& pc) {
  switch (in.Byte() % 8) {
    case 0: {  // 8035
      const INT prev = in.Byte(), state = in.Byte(), saved = in.Byte(), bits = in.Byte();
      const Vec3 move = in.Vector();
      pc.ApplyRemoteMove(prev, state, saved, bits, move.x, move.y, move.z);
      break;
    }
    case 1: {  // 8036
      Vec3 aim = in.Vector();
      pc.Fire(&aim);
      pc.m_fAimPitch = in.Float();
      break;
    }
    case 2: {  // 8042
      const Vec3 at = in.Vector(), turn = in.Vector();
      pc.FireRocketArm(at, turn, Vec3(), Vec3(0.0f, 0.0f, 1.0f), in.Int());
      break;
    }
    case 3: {  // 8043
      const INT key = in.Int();
      const BYTE arm = in.Byte();
      const WORD id = in.Word();
      const Vec3 at = in.Vector();
      pc.ApplyRocketArmHit(key, arm, id, at.x, at.y, at.z);  // as the handler calls it
      break;
    }
    case 4: {  // 8101: item code - 13000 and the slot byte - 1
      const INT weapon = static_cast<INT>(static_cast<uint32_t>(in.Int()) - 13000u);
      pc.ChangeArm(weapon, static_cast<int>(in.Byte()) - 1);
      break;
    }
    case 5:  // 8103
      pc.SelectArmFromSlot();
      break;
    case 6:  // 8198
      pc.AddAmmo(in.Byte());
      break;
    default:
      for (int frames = in.Byte() % 8; frames >= 0; --frames) Frame(pc);
      break;
  }
}

}  // namespace

// Four times the whole match of the seeds (whole_match.bin).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseLongInputs(argc, argv, size_t{32 << 10});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready() || size == 0) return 0;
  // The game's random numbers start the same for every input.
  srand(1);
  Input in(data, size);
  static SilentOutlet outlet;
  static WorldQuery world;
  static KeptCharacter kept[kMostCharacters];
  world.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::vector<zyvPC*> characters;
  const int count = 1 + in.Byte() % kMostCharacters;
  for (int i = 0; i < count; ++i) characters.push_back(CharacterFor(in, i, &outlet, &world, &kept[i]));
  for (int calls = 0; calls < kMostCalls && !in.Empty(); ++calls) {
    zyvPC& pc = *characters[in.Byte() % characters.size()];
    Call(in, pc);
  }
  for (int i = 0; i < count; ++i) {
    for (int frame = 0; frame < 30; ++frame) Frame(*characters[i]);
    characters[i]->ResetToLoaded();
    if (!FingerprintOf(*characters[i]).Matches(kept[i].loaded)) abort();
  }
  return 0;
}
