/*
 * Holds the fixed string tables that game code reads by index, and answers two questions about a
 * chat text from the word lists among them. IsProfane and GetEmotion both go through ContainsAny,
 * which tries the words of a list one after another with Contains until one is found. The emote
 * lists are private here and reached through EmoteKeywords, which pairs each with its length.
 * Position carries the meaning: moving an entry changes what its index yields, and moving an emote
 * list also changes which list wins.
 */
#include "shell/statictables.h"

#include "kzstring.h"

// Entries written as 8-bit literals are taken from the system code page; the font
// faces are UTF-16.

LoadingImages LoadingImageTable = {
    ".\\Textures\\L_Loading_001.png",
    {
        ".\\Textures\\Loading_temple01.png",
        ".\\Textures\\Loading_temple01.png",
        ".\\Textures\\Loading_temple02.png",
        ".\\Textures\\Loading_treasure01.png",
        ".\\Textures\\Loading_treasure02.png",
        ".\\Textures\\Loading_treasure02.png",
        ".\\Textures\\Loading_ghost01.png",
        ".\\Textures\\Loading_ghost02.png",
        ".\\Textures\\Loading_ghost03.png",
        ".\\Textures\\Loading_ice01.png",
        ".\\Textures\\Loading_ice02.png",
        ".\\Textures\\Loading_ice03.png",
        ".\\Textures\\Loading_toy02.png",
        ".\\Textures\\Loading_toy01.png",
    },
    {".\\Textures\\Loading_BeanPUSH.png", ".\\Textures\\Loading_treasurePUSH.png", ".\\Textures\\Loading_ghostPUSH.png"},
};

WideString FontFaceTable[5] = {u"Lucida Console", u"Blue푸른하늘", u"Blue안테나", u"Blue미소", u"Mfont둘리"};

// Entry i goes with portrait i + 1 of SpecialAttackPortraits: entry 7 is N_CH002_Face and portrait
// 8 is S_N_CH002.png. Entries 9 to 12 reuse the S_CH002 and S_CH003 frames, so names are not
// unique and cannot be turned back into an index.
WideString FaceFrameNames[15] = {
    "CH001_Face", "CH002_Face", "CH003_Face", "CH004_Face", "S_CH001_Face",
    "S_CH002_Face", "S_CH003_Face", "N_CH002_Face", "N_CH001_Face", "S_CH002_Face",
    "S_CH003_Face", "S_CH002_Face", "S_CH003_Face", "A_CH001_Face", "S_CH004_Face",
};

// The closing backslash lets a file name be appended directly. BODY below spells the same
// directory out again, so a move has to change both.
WideString CharacterMeshDir = ".\\Meshs\\Character\\";

// Joins adjacent literals at compile time, so the argument must itself be a string literal:
// BODY("GM") becomes ".\\Meshs\\Character\\GM_idle01_body.vmh".
#define BODY(name) ".\\Meshs\\Character\\" name "_idle01_body.vmh"

// The number in a name is not the index: eggro03 is entry 1, and Real006 is entry 40, between
// Cash010 and Cash011. Inserting in the middle would shift the meshes after it.
WideString BodyMeshFiles[49] = {
    BODY("eggro01"), BODY("eggro03"), BODY("eggro04"), BODY("eggro05"),
    BODY("eggro06"), BODY("eggro07"), BODY("eggro08"), BODY("eggro09"),
    BODY("eggro10"), BODY("eggro11"), BODY("eggro12"), BODY("eggro13"),
    BODY("GM"), BODY("eggro01b"), BODY("eggro03b"), BODY("eggro04b"),
    BODY("eggro05b"), BODY("eggro06b"), BODY("eggro07b"), BODY("eggro08b"),
    BODY("eggro09b"), BODY("eggro10b"), BODY("eggro11b"), BODY("eggro12b"),
    BODY("eggro13b"), BODY("Real001"), BODY("Real002"), BODY("Real003"),
    BODY("Real004"), BODY("Real005"), BODY("Cash001"), BODY("Cash002"),
    BODY("Cash003"), BODY("Cash004"), BODY("Cash005"), BODY("Cash006"),
    BODY("Cash007"), BODY("Cash008"), BODY("Cash009"), BODY("Cash010"),
    BODY("Real006"), BODY("Cash011"), BODY("Real007"), BODY("Real008"),
    BODY("Real009"), BODY("Ad002"), BODY("Ad003"), BODY("Cash012"),
    BODY("Real013"),
};
#undef BODY

// Counted from 0, unlike the portraits below: "ch01" is entry 0.
WideString SkinNames[16] = {
    "ch01", "ch02", "ch03", "ch04", "ch05", "ch06", "ch07", "ch08",
    "ch09", "ch10", "ch11", "ch12", "ch13", "ch14", "ch15", "ch16",
};

WideString SpecialAttackBack = ".\\Textures\\S_attack_back01.png";

WideString SpecialAttackText = ".\\Textures\\S_attack_txt.png";

// The empty first entry lets a character number index the table without subtracting one, so 16
// entries serve numbers 1 to 15.
WideString SpecialAttackPortraits[16] = {
    WideString(),
    ".\\Textures\\S_CH001.png",
    ".\\Textures\\S_CH002.png",
    ".\\Textures\\S_CH003.png",
    ".\\Textures\\S_CH004.png",
    ".\\Textures\\S_S_CH001.png",
    ".\\Textures\\S_S_CH002.png",
    ".\\Textures\\S_S_CH003.png",
    ".\\Textures\\S_N_CH002.png",
    ".\\Textures\\S_N_CH001.png",
    ".\\Textures\\S_N_CH003.png",
    ".\\Textures\\S_E_CH003.png",
    ".\\Textures\\S_E_CH001.png",
    ".\\Textures\\S_E_CH002.png",
    ".\\Textures\\S_A_CH001.png",
    ".\\Textures\\S_S_CH004.png",
};

WideString HitWordImages[5] = {
    ".\\Textures\\Crush.png",
    ".\\Textures\\Bang.png",
    ".\\Textures\\Fump.png",
    ".\\Textures\\critical.png",
    ".\\Textures\\goodshot.png",
};

// Matched without regard to case anywhere in a chat text; the spaces around two entries
// belong to them.

WideString ProfanityList[121] = {
    "whore", "cusshole", "a$", "as$", "a$$", "@ss", "@$$", "asshole",
    "ass hole", " ass ", "bastard", "basterd", "b|tch", "b1tch", "biatch", "bitch",
    "bltch", "bytch", "beotch", "biotch", "b1otch", "bisexual", "ch!t", "clit",
    "cock", "cunt", "dick", "fag", "fck", "fuck", "fuc", "fuk",
    "fok", "fook", "fock", "f0ck", "fu<k", "fu(k", "fuu", "fux",
    "fvc", "gay", "hobag", "jizz", "nigg", "nlgg", "n1gg", "n|gg",
    "omfg", "peenis", "penus", "penis", "penls", "pen1s", "phuc", "piss",
    "puss", "pussy", "satan", "sh!t", "sh!t", "shit", "shlt", "sh1t",
    "shyt", "slut", "s1ut", "stfu", "sshole", "sperm", "tampon", "wtf",
    "wdf", "douche", "fuq", "jackass", "jack ass", "jack off", "jerk off", "masturbate",
    "vagina", "niger", "n1ger", "n|ger", "nlger", "nigger", "n1gger", "n|gger",
    "cocksucker", "cock sucker", "nazi", "hitler", "penetration", "porn", "blowjob", "blow job",
    "sex", "homo", "lesbian", "handjob", "stripper", "orgasm", "blowme", "blow me",
    "shet", "suck my", "suckmy", "facial", "retard", "dumbass", "dumb ass", "ejaculat",
    "ejacualte", " cum ", "boob", "breasts", "nipple", "tits", "erection", "erect",
    "damn",
};

WideString HpUpImage = ".\\Textures\\HPup.png";

namespace {

WideString g_Emote1[] = {"hi", "hello", "hey"};
WideString g_Emote2[] = {"haha", "lol", "funny", "hilarious", "rofl", ":)"};
WideString g_Emote3[] = {"dance", "boogie"};
// Short words also match inside longer ones: "joke" holds "ok" and answers emote 4.
WideString g_Emote4[] = {"ok", "yes"};
WideString g_Emote5[] = {"no", "nah"};
WideString g_Emote6[] = {"love", "<3"};
// The exclamation mark is part of the entry, so a plain "really" does not match.
WideString g_Emote7[] = {"wow", "really!", "ooh"};
WideString g_Emote8[] = {"angry"};
WideString g_Emote9[] = {"sob", ":(", "cry", "sad"};
WideString g_Emote10[] = {"zzz", "yawn", "tired", "boring", "bored"};
WideString g_Emote11[] = {"ready"};
WideString g_Emote12[] = {"go", "start"};
// A text with "good" also holds "go" of the list before, so it never gets as far as this list;
// "grats", "nice" and "gj" can.
WideString g_Emote13[] = {"grats", "nice", "good", "gj"};
WideString g_Emote14[] = {"thx", "thank"};

// Takes the array by reference so that N is deduced from it, and a word added to a list is counted
// without further edits.
template <DWORD N>
constexpr EmoteWords List(const WideString (&words)[N]) {
  // Only the address is stored, so the words must live as long as the table; the lists above are
  // static for that reason.
  return {words, N};
}

}  // namespace

const EmoteWords EmoteKeywords[14] = {
    List(g_Emote1),
    List(g_Emote2),
    List(g_Emote3),
    List(g_Emote4),
    List(g_Emote5),
    List(g_Emote6),
    List(g_Emote7),
    List(g_Emote8),
    List(g_Emote9),
    List(g_Emote10),
    List(g_Emote11),
    List(g_Emote12),
    List(g_Emote13),
    List(g_Emote14),
};

namespace {

// The word search answers 0 exactly when the word begins at the start position asked,
// so every start position of the text is asked in turn.
bool Contains(const WideString& text, const WideString& word) {
  // An empty text has no start position, so the loop is skipped and the answer is false.
  const DWORD length = text.GetLength();
  for (DWORD start = 0; start < length; ++start) {
    if (KZStringFind(text.text, word.text, static_cast<int>(start)) == 0) return true;
  }
  return false;
}

bool ContainsAny(const WideString& text, const WideString* words, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    // The first hit ends the search; a text without one costs a full pass over its start positions
    // for every word.
    if (Contains(text, words[i])) return true;
  }
  return false;
}

}  // namespace

int IsProfane(const WideString& text) {
  // The count comes from the array itself, so it follows the declared size of the list.
  return ContainsAny(text, ProfanityList, sizeof(ProfanityList) / sizeof(ProfanityList[0])) ? 1 : 0;
}

// The converted temporary lives until IsProfane has returned, which is long enough because only a
// number comes back.
int IsProfaneA(const char* text) { return IsProfane(WideString(text)); }

int GetEmotion(const WideString& text) {
  // The bound repeats the size of EmoteKeywords and has to change with it. Lists are tried from
  // the lowest, so "sad but :)" stops at i = 1 and answers 2, although "sad" is in list 9.
  for (int i = 0; i < 14; ++i) {
    if (ContainsAny(text, EmoteKeywords[i].words, EmoteKeywords[i].count)) return i + 1;
  }
  return 0;
}
