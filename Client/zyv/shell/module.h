// A screen of the game: a reference-counted object with create, close, update, render
// and event steps. Exactly one module is current; the module manager switches between
// them at the start of a frame.
#pragma once

#include <vector>

#include "shell/resourceobject.h"
#include "vyr.h"

enum ModuleId {
  MODULE_SPLASH = 1,
  MODULE_INTRO = 2,
  MODULE_LOBBY = 3,
  MODULE_ROOM = 4,
  MODULE_GAME = 5,
  MODULE_RESULT = 6,
  MODULE_AVATAR_SELECT = 7,
  MODULE_TUTORIAL = 8,
  MODULE_SHOP = 9,
  MODULE_INVENTORY = 10,
  MODULE_TUTORIAL_STAGE = 11,
  MODULE_MESSENGER = 12,
  MODULE_FACTORY = 15,
  MODULE_AVATAR_PHOTO = 16,
  MODULE_ID_LIMIT = 17,
};

class Module : public ResourceObject {
 public:
  Module(DWORD id, const char* name) : ResourceObject(id, name) {}
  ~Module() override = default;                                            // slot 0
  int Create() override = 0;                                               // slot 1
  int Close() override = 0;                                                // slot 2
  virtual int Enter() { return Create(); }                                 // slot 3
  virtual void Leave() { Close(); }                                        // slot 4
  virtual int Update() = 0;                                                // slot 5: 0 stops the frame
  virtual int Render() = 0;                                                // slot 6
  virtual int OnEvent(VYREVENT* /*event*/) { return 1; }                   // slot 7
  virtual int IsLoading() { return 0; }                                    // slot 8
  virtual unsigned LoadRemaining() { return 0; }                           // slot 9
  virtual unsigned LoadTotal() { return 0; }                               // slot 10
  virtual int OnNetEvent(int /*code*/) { return 0; }                       // slot 11
  virtual void ShowMessage(const WCHAR* /*text*/, int /*type*/, int /*command_id*/) {}  // slot 12
};

// Makes a module and runs its Enter; null when that fails (the module is released).
// The caller owns the one reference of the module returned.
typedef Module* (*ModuleFactory)();

// The factories of the screens by module id, filled by the screens' own files. Ids
// 12 (the messenger window, made by the screens themselves), 13, 14 and ids outside
// 1..16 have none and are refused.
int RegisterModuleFactory(int id, ModuleFactory factory);
ModuleFactory FindModuleFactory(int id);

// The factory contract for a screen class: construct, Enter, release on failure.
template <class Screen>
Module* MakeModule() {
  Module* module = new Screen();
  if (!module->Enter()) {
    module->Release();
    return nullptr;
  }
  return module;
}

class ModuleManager {
 public:
  // The singleton, made on first use (null when that fails; the next call tries again).
  static ModuleManager* GetInstance();
  // Deletes the singleton; every module must have been released (ReleaseAll).
  static void FreeInstance();

  ModuleManager();
  ModuleManager(const ModuleManager&) = delete;
  ModuleManager& operator=(const ModuleManager&) = delete;

  Module* FindById(DWORD id) const;
  // Carries out a pending switch; 1 when the current module still loads.
  int Switch();
  // Takes the module out of the list (and releases it when asked); 0 when not listed.
  int Remove(Module* module, int release);
  // Releases every module and empties the list.
  void ReleaseAll();

  std::vector<Module*> modules;
  Module* current;
  Module* next;
  INT deleteOld;
};

extern ModuleManager* g_pModuleManager;
