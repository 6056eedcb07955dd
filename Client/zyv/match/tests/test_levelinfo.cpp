// The stage of a match: which script a room kind and map index choose, and what the
// sections of a script read from a generated stage archive hand to the map and the
// static objects, with the counts a script may get wrong cut to what was handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"
#include "scratch_folder.h"
#include "shell/roomvalues.h"
#include "vstanalyzer.h"
#include "zgawriter.h"

namespace {

// Room kind 1 leaves the index as it is and gives no script outside its table, as for 14 and -1.
// The push table never refuses: 7 and -1 both end at its last script and rewrite the index to 2.
// Kind 0 uses the push table too.
TEST(StageChoice, TheRoomKindAndIndexChooseTheMemberAndTheMapIndex) {
  struct Case {
    INT kind, index;
    const char* member;  // null: no script
    INT index_after;
  };
  const Case cases[] = {
      {1, 0, ".\\Misc\\M_spc01.vst", 0},
      {1, 1, ".\\Misc\\M_spc01.vst", 1},
      {1, 3, ".\\Misc\\M_treasure01.vst", 3},
      {1, 5, ".\\Misc\\M_treasure01.vst", 5},
      {1, 9, ".\\Misc\\M_ice04.vst", 9},
      {1, 13, ".\\Misc\\M_toy02.vst", 13},
      {1, 14, nullptr, 14},
      {1, -1, nullptr, -1},
      {2, 0, ".\\Misc\\Push_spc01.vst", 0},
      {2, 1, ".\\Misc\\Push_treasure01.vst", 1},
      {2, 7, ".\\Misc\\Push_ghost01.vst", 2},
      {2, -1, ".\\Misc\\Push_ghost01.vst", 2},
      {0, 1, ".\\Misc\\Push_treasure01.vst", 1},
  };
  for (const Case& c : cases) {
    // A copy, because the call may write a new index through the pointer, and the table's own
    // value is still needed for the failure text.
    INT index = c.index;
    const char* member = StageScriptName(c.kind, &index);
    if (c.member == nullptr) {
      EXPECT_EQ(member, nullptr) << c.kind << "/" << c.index;
    } else {
      ASSERT_NE(member, nullptr) << c.kind << "/" << c.index;
      EXPECT_STREQ(member, c.member) << c.kind << "/" << c.index;
    }
    EXPECT_EQ(index, c.index_after) << c.kind << "/" << c.index;
  }
}

// A file-level variable, because the room kind hook is a plain function pointer and cannot carry a
// test's own state.
INT g_nLevelRoomKind = 1;
INT LevelRoomKind() { return g_nLevelRoomKind; }

// Six blocks: the map's, the static objects', an empty one, the cube field's, two empty.
std::string Script(const std::string& map, const std::string& objects, const std::string& cubes = "") {
  // Blocks count from 0, so the map is Section(0), the static objects Section(1) and the cube
  // field Section(3). All six must be closed: a script with five hands nothing over.
  return "{" + map + "}\r\n{" + objects + "}{}{" + cubes + "}{}{}";
}

// A run of one list key with the values given.
std::string Repeated(const char* key, const std::vector<std::string>& values) {
  // The keys MeshName with a and b give MeshName(a);MeshName(b); and each repeat fills the next
  // entry of that key in the section, a at 0 and b at 1.
  std::string out;
  for (const std::string& value : values) out += std::string(key) + "(" + value + ");";
  return out;
}

// The world holds plain pointers to receivers the fixture owns, so a test that replaces a receiver
// must also set the world's pointer again. The strings handed over point into the record reached
// through info_, so they are to be read before the next Load replaces it.
class LevelInfoLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nLevelRoomKind = 1;
    g_pfnRoomKind = &LevelRoomKind;
    world_.m_pMap = map_.get();
    world_.m_pStaticObjects = objects_.get();
    world_.m_pCubeField = cubes_.get();
  }
  // The hook is global and would otherwise outlive the fixture and answer for later tests.
  void TearDown() override { g_pfnRoomKind = nullptr; }
  // The stage archive in the working folder, holding `member` with `text`.
  void WriteStages(const std::string& member, const std::string& text) {
    ZgaWriteOptions options;
    options.dot_entries = true;
    // Writing again replaces the archive, so one test can load several scripts in turn.
    folder_.Write("Misc/vst.zga", ZgaBuildArchive({ZgaDirectory("Misc", {ZgaFile(member, text)})}, options));
  }
  void Load(INT index) {
    // A new LevelInfo for each load, so nothing parsed from an earlier script is left in its
    // record. The assertion below leaves this helper when it fails, but not the test that called
    // it.
    info_ = std::make_unique<LevelInfo>(world_);
    ASSERT_NE(info_->m_pAnalyzer, nullptr);
    info_->Load(index);
  }
  const StageSection& Section(int s) const { return info_->m_pAnalyzer->m_Script.Sections[s]; }

  ScratchFolder folder_{ScratchFolder::kEnter};
  std::unique_ptr<zyvMap> map_ = std::make_unique<zyvMap>();
  std::unique_ptr<zyvStaticObject> objects_ = std::make_unique<zyvStaticObject>();
  std::unique_ptr<CubeField> cubes_ = std::make_unique<CubeField>();
  MatchWorld world_;
  std::unique_ptr<LevelInfo> info_;
};

// The map has room for one string per field, so of two entries the second is what remains; the
// static objects keep arrays and hold both. Their section says Type(0), and there the count and
// the entries come from MaxNum(2).
TEST_F(LevelInfoLoad, TheMapGetsTheLastEntryAndTheStaticObjectsPointIntoTheRecord) {
  WriteStages("M_spc02.vst",
              Script("Type(2);BaseDir(.\\Maps\\);" + Repeated("MeshZGA", {"first.zga", "second.zga"}) +
                         Repeated("AnimZGA", {"a1.zga", "a2.zga"}) + Repeated("MeshName", {"m1.vmh", "m2.vmh"}) +
                         Repeated("AnimName", {"0", "walk.van"}),
                     "Type(0);MaxNum(2);BaseDir(.\\Objects\\);" + Repeated("MeshZGA", {"o.zga", "p.zga"}) +
                         Repeated("MeshName", {"rock.vmh", "tree.vmh"}) + Repeated("AnimName", {"0", "sway.van"}) +
                         Repeated("PntName", {"p1", "p2"})));
  Load(2);
  EXPECT_EQ(info_->m_nMapIndex, 2);
  EXPECT_EQ(map_->m_nMapIndex, 2);
  EXPECT_EQ(map_->m_szBaseDir, Section(0).BaseDir) << "a pointer into the record, not a copy";
  EXPECT_STREQ(map_->m_szMeshZGA, "second.zga");
  EXPECT_STREQ(map_->m_szAnimZGA, "a2.zga");
  EXPECT_STREQ(map_->m_szMeshName, "m2.vmh");
  EXPECT_STREQ(map_->m_szAnimName, "walk.van");
  EXPECT_EQ(objects_->m_nCount, 2);
  EXPECT_STREQ(objects_->m_szBaseDir, ".\\Objects\\");
  EXPECT_STREQ(objects_->m_szMeshZGA[1], "p.zga");
  EXPECT_STREQ(objects_->m_szAnimZGA[0], "") << "handed over though the script left it empty";
  EXPECT_STREQ(objects_->m_szMeshName[0], "rock.vmh");
  EXPECT_STREQ(objects_->m_szAnimName[1], "sway.van");
  EXPECT_STREQ(objects_->m_szPntName[1], "p2");
  // Compares addresses and not text, so a copy with the same letters would fail.
  EXPECT_EQ(objects_->m_szPntName[1], Section(1).Items[1].PntName);
}

// The static objects' section: count and entries handed over, hostile counts cut.
TEST_F(LevelInfoLoad, TheStaticObjectCountIsCutToTheEntriesHandedOver) {
  // Puts 100 in all hundred MaxNum entries, so the last entry reads 100 when the Type of 120 is
  // cut to a hundred.
  std::vector<std::string> hundred_counts(100, "100");
  struct Case {
    const char* what;
    std::string section;
    INT count;
    INT entries;  // entries handed over (the first one not handed over stays null)
  };
  // With a Type above zero, the Type gives the entries and the MaxNum at the last of them gives
  // the count: Type 2 with 1 and 7 reads 7, cut to 2. Type 150 is cut to 100 entries, and the
  // hundredth MaxNum was never given, so the count is 0. With Type 0 the first MaxNum gives both.
  const Case cases[] = {
      {"Type 0 and MaxNum 4", "Type(0);MaxNum(4);" + Repeated("MeshName", {"a", "b", "c", "d"}), 4, 4},
      {"Type 2 and MaxNum 9, 2", "Type(2);MaxNum(9);MaxNum(2);" + Repeated("MeshName", {"a", "b"}), 2, 2},
      {"a count above the entries", "Type(2);MaxNum(1);MaxNum(7);" + Repeated("MeshName", {"a", "b"}), 2, 2},
      {"a negative count", "Type(0);MaxNum(-3);MeshName(a);", 0, 0},
      {"a negative Type", "Type(-4);MaxNum(5);MeshName(a);", 0, 0},
      {"a Type past the section", "Type(150);MaxNum(3);", 0, 100},
      {"a hundred entries", "Type(120);" + Repeated("MaxNum", hundred_counts), 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New receivers for each case, because the null check below would otherwise meet strings left
    // by the case before.
    objects_ = std::make_unique<zyvStaticObject>();
    world_.m_pStaticObjects = objects_.get();
    WriteStages("M_spc01.vst", Script("Type(1);MeshName(map.vmh);", c.section));
    Load(0);
    EXPECT_EQ(objects_->m_nCount, c.count);
    // Null and empty mean different things here: an entry handed over is never null, even when the
    // script gave it no name, and one not handed over stays null.
    if (c.entries > 0) {
      EXPECT_NE(objects_->m_szMeshName[c.entries - 1], nullptr);
    }
    // When the entries fill the whole array there is no place after the last one to look at.
    if (c.entries < STATIC_OBJECT_CAPACITY) {
      EXPECT_EQ(objects_->m_szMeshName[c.entries], nullptr);
    }
    EXPECT_STREQ(map_->m_szMeshName, "map.vmh");
  }
}

// The script asks for 13 kinds and the field keeps 11. The counts are the index plus one, except
// for -7 at index 2, so the last kind kept, index 10, has the count 11 and the name Cube_20.
TEST_F(LevelInfoLoad, TheCubeSectionGivesKindsCountsAndNamesCutToElevenKinds) {
  std::vector<std::string> counts, points;
  for (int k = 0; k < 13; ++k) {
    counts.push_back(k == 2 ? "-7" : std::to_string(k + 1));
    points.push_back("Cube_" + std::to_string(10 + k));
  }
  WriteStages("M_spc01.vst", Script("", "",
                                    "Type(13);BaseDir(.\\Cubes\\);" + Repeated("MaxNum", counts) +
                                        Repeated("MeshName", {"c0.vmh", "c1.vmh"}) + Repeated("PntName", points)));
  Load(0);
  EXPECT_EQ(cubes_->m_nKindCount, 11);
  EXPECT_EQ(cubes_->m_nMaxNum[0], 1);
  EXPECT_EQ(cubes_->m_nMaxNum[2], 0) << "a negative count";
  EXPECT_EQ(cubes_->m_nMaxNum[10], 11);
  EXPECT_STREQ(cubes_->m_pBaseDir, ".\\Cubes\\");
  EXPECT_STREQ(cubes_->m_pMeshName[1], "c1.vmh");
  EXPECT_STREQ(cubes_->m_pMeshName[2], "") << "handed over though the script left it empty";
  EXPECT_STREQ(cubes_->m_pPntName[10], "Cube_20");
  EXPECT_EQ(cubes_->m_pPntName[10], Section(3).Items[10].PntName) << "a pointer into the record";

  // Type 0 separates the two numbers: the kind count follows the Type and is 0, while MaxNum(5)
  // still hands over five entries, leaving the sixth null.
  cubes_ = std::make_unique<CubeField>();
  world_.m_pCubeField = cubes_.get();
  WriteStages("M_spc01.vst", Script("", "", "Type(0);MaxNum(5);" + Repeated("PntName", {"a", "b", "c", "d", "e"})));
  Load(0);
  EXPECT_EQ(cubes_->m_nKindCount, 0) << "the kind count is the Type";
  EXPECT_EQ(cubes_->m_nMaxNum[0], 5);
  EXPECT_STREQ(cubes_->m_pPntName[4], "e");
  EXPECT_EQ(cubes_->m_pPntName[5], nullptr);
}

TEST_F(LevelInfoLoad, AScriptThatClosesFiveSectionsHandsNothingOver) {
  // The two filled sections are well formed and would load on their own. It is the missing sixth
  // block that keeps the whole script from being handed over, so the receivers stay as they were
  // made.
  WriteStages("M_spc01.vst", "{Type(1);MeshName(map.vmh);}{Type(0);MaxNum(1);MeshName(a);}{}{}{}");
  Load(0);
  EXPECT_FALSE(info_->m_pAnalyzer->bComplete());
  EXPECT_EQ(map_->m_szMeshName, nullptr);
  EXPECT_EQ(map_->m_szBaseDir, nullptr);
  EXPECT_EQ(objects_->m_nCount, 0);
  EXPECT_EQ(objects_->m_szMeshName[0], nullptr);
}

// Both failures leave the map untouched, its index included. The last load takes index 0 from the
// same archive and succeeds, which shows that the earlier ones did not fail because of the
// archive.
TEST_F(LevelInfoLoad, AMissingMemberOrANormalIndexWithoutScriptLoadsNothing) {
  WriteStages("M_spc01.vst", Script("Type(1);MeshName(map.vmh);", ""));
  Load(2);  // M_spc02.vst is not in the archive
  EXPECT_EQ(map_->m_szMeshName, nullptr);
  Load(14);  // map number 16: no script at all
  EXPECT_EQ(map_->m_szMeshName, nullptr);
  EXPECT_EQ(map_->m_nMapIndex, 0);
  Load(0);
  EXPECT_STREQ(map_->m_szMeshName, "map.vmh");
}

TEST_F(LevelInfoLoad, APushRoomPastItsTableTakesTheLastScriptAndGivesTheMapItsIndex) {
  g_nLevelRoomKind = 2;
  WriteStages("Push_ghost01.vst", Script("Type(1);MeshName(ghost.vmh);", ""));
  // The push table ends at 2, so 7 becomes 2, and both the level and the map must carry the
  // changed index and not the one asked for.
  Load(7);
  EXPECT_EQ(info_->m_nMapIndex, 2);
  EXPECT_EQ(map_->m_nMapIndex, 2);
  EXPECT_STREQ(map_->m_szMeshName, "ghost.vmh");
}

// The lobby clears the room's game kind but keeps the client's room kind: the stage
// goes by the room kind alone, as the character's push rules do.
TEST_F(LevelInfoLoad, TheStageFollowsTheRoomKindWhateverTheGameKindSays) {
  // The game kind now says 2 while the room kind stays 1. Had the stage followed the game kind,
  // index 7 would have become 2 and the push script would have been asked for.
  g_pfnRoomGameKind = [] { return INT{2}; };
  WriteStages("M_ghost01.vst", Script("Type(1);MeshName(ghost.vmh);", ""));
  Load(7);
  // Cleared here because the fixture's TearDown resets the room kind hook and not this one.
  g_pfnRoomGameKind = nullptr;
  EXPECT_EQ(map_->m_nMapIndex, 7);
  EXPECT_STREQ(map_->m_szMeshName, "ghost.vmh");
  EXPECT_EQ(GameCharacterOutlet()->RoomKind(), 1);
  // The outlet asks the hook at each call, so the new kind shows at once; with no hook set it
  // answers 1.
  g_nLevelRoomKind = 2;
  EXPECT_EQ(GameCharacterOutlet()->RoomKind(), 2);
  g_pfnRoomKind = nullptr;
  EXPECT_EQ(GameCharacterOutlet()->RoomKind(), 1) << "the client's starting value";
}

// A world without receivers is allowed: the handing over is passed by, and the parsed record can
// still be read through Section.
TEST_F(LevelInfoLoad, WithoutReceiversTheScriptIsStillParsed) {
  world_.m_pMap = nullptr;
  world_.m_pStaticObjects = nullptr;
  WriteStages("M_spc01.vst", Script("Type(1);MeshName(map.vmh);", "Type(0);MaxNum(1);MeshName(a);"));
  Load(0);
  EXPECT_TRUE(info_->m_pAnalyzer->bComplete());
  EXPECT_STREQ(Section(0).Items[0].MeshName, "map.vmh");
}

}  // namespace
