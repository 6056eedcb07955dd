// Fixed texts several parts of the game read by index: picture, font, mesh and skin
// names, and the chat word lists. Filled before the entry point runs, read-only after.
#pragma once

#include "shell/widestring.h"

struct LoadingImages {
  WideString Default;    // the tutorial stage and the start-up
  WideString ByMap[14];  // normal games, by map number - 2
  WideString Push[3];    // push games, by map number - 2
};

extern LoadingImages LoadingImageTable;
extern WideString FontFaceTable[5];
extern WideString FaceFrameNames[15];
extern WideString CharacterMeshDir;
extern WideString BodyMeshFiles[49];
extern WideString SkinNames[16];
extern WideString SpecialAttackBack;
extern WideString SpecialAttackText;
// By character number counted from 1; entry 0 is empty.
extern WideString SpecialAttackPortraits[16];
extern WideString HitWordImages[5];
extern WideString ProfanityList[121];
extern WideString HpUpImage;

// The emote lists in the order the chat tests them; list n answers emote n + 1.
struct EmoteWords {
  const WideString* words;
  DWORD count;
};
extern const EmoteWords EmoteKeywords[14];

// Whether a text holds any word of the profanity list, matched without regard to case
// anywhere in it (no word boundaries). Callers replace an offending text whole.
int IsProfane(const WideString& text);
// The same test for an 8-bit text in the system code page.
int IsProfaneA(const char* text);
// The emote (1 to 14) of the first emote list with a word somewhere in the text, 0 for
// none; a text matching several lists gets the lowest.
int GetEmotion(const WideString& text);
