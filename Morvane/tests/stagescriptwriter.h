// Writes stage script text from a plain description of its six sections; used by the
// tests, the benchmark and the fuzzer's seeds.
#pragma once

#include <array>
#include <string>
#include <vector>

struct StageItemText {
  std::string MeshZGA, AnimZGA, MeshName, AnimName, PntName;
};

struct StageSectionText {
  std::string Name;
  int Type = 0;
  std::vector<int> MaxNum;
  std::string BGM, BaseDir;
  std::vector<StageItemText> Items;
};

using StageScriptText = std::array<StageSectionText, 6>;

// One indented statement per line. Each list key is written as one run over all items,
// so that, with an item limit of at least the run's length, item j receives entry j.
// Values must be non-empty and hold no blanks; empty scalar texts are left out.
inline std::string WriteStageScript(const StageScriptText& script) {
  std::string text;
  auto statement = [&text](const char* key, const std::string& value) {
    text += "    ";
    text += key;
    text += '(';
    text += value;
    text += ");\r\n";
  };
  auto run = [&](const char* key, const std::vector<StageItemText>& items, std::string StageItemText::*field) {
    for (const StageItemText& item : items) statement(key, item.*field);
  };
  for (const StageSectionText& section : script) {
    text += "{\r\n";
    if (!section.Name.empty()) statement("Name", section.Name);
    statement("Type", std::to_string(section.Type));
    for (int value : section.MaxNum) statement("MaxNum", std::to_string(value));
    if (!section.BGM.empty()) statement("BGM", section.BGM);
    if (!section.BaseDir.empty()) statement("BaseDir", section.BaseDir);
    run("MeshZGA", section.Items, &StageItemText::MeshZGA);
    run("AnimZGA", section.Items, &StageItemText::AnimZGA);
    run("MeshName", section.Items, &StageItemText::MeshName);
    run("AnimName", section.Items, &StageItemText::AnimName);
    run("PntName", section.Items, &StageItemText::PntName);
    text += "}\r\n";
  }
  return text;
}

// Six sections of `count` items and `count` MaxNum values each (Type = count), with
// short generated names that tell section and item apart.
inline StageScriptText MakeFullStageScript(int count) {
  StageScriptText script;
  for (int s = 0; s < 6; ++s) {
    StageSectionText& section = script[s];
    std::string tag = "s" + std::to_string(s);
    section.Name = "Stage_" + tag;
    section.Type = count;
    section.BGM = "bgm_" + tag + ".ogg";
    section.BaseDir = ".\\Map\\" + tag;
    for (int i = 0; i < count; ++i) {
      std::string id = tag + "_" + std::to_string(i);
      section.MaxNum.push_back(s * 1000 + i);
      section.Items.push_back({"m" + id + ".zga", "a" + id + ".zga", "mesh" + id, "anim" + id, "p" + id});
    }
  }
  return script;
}
