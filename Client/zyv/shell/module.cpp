/*
 * Keeps the screen factories by id, and the manager that lists the live screens and changes
 * between them. A change is asked for by filling `next` and `deleteOld`; nothing is destroyed
 * until Switch carries it out.
 */
#include "shell/module.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "kzoutput.h"
#include "shell/gamelog.h"

ModuleManager* g_pModuleManager = nullptr;

namespace {

ModuleFactory g_aFactories[MODULE_ID_LIMIT] = {};

bool HasFactorySlot(int id) { return id >= 1 && id < MODULE_ID_LIMIT && id != 12 && id != 13 && id != 14; }

}  // namespace

int RegisterModuleFactory(int id, ModuleFactory factory) {
  if (!HasFactorySlot(id)) return 0;
  g_aFactories[id] = factory;
  return 1;
}

ModuleFactory FindModuleFactory(int id) { return HasFactorySlot(id) ? g_aFactories[id] : nullptr; }

ModuleManager* ModuleManager::GetInstance() {
  if (g_pModuleManager == nullptr) g_pModuleManager = new (std::nothrow) ModuleManager();
  return g_pModuleManager;
}

void ModuleManager::FreeInstance() {
  delete g_pModuleManager;
  g_pModuleManager = nullptr;
}

ModuleManager::ModuleManager() : current(nullptr), next(nullptr), deleteOld(0) {
  // GetInstance assigns the pointer only after this constructor returns, so it is still null for
  // the first manager. Constructing another one while it exists ends the program.
  if (g_pModuleManager != nullptr) {
    KZOutputLevelStringASC(0, "[Critical] Already created instance!\n");
    exit(0);
  }
}

Module* ModuleManager::FindById(DWORD id) const {
  for (Module* module : modules)
    if (module->m_dwTypeId == id) return module;
  return nullptr;
}

int ModuleManager::Switch() {
  if (next != nullptr) {
    // Remove leaves `current` null and the next line fills it again. Without `deleteOld` the old
    // screen stays listed, and FindById can still return it.
    if (deleteOld && current != nullptr) Remove(current, 1);
    // Switch does not add the screen to `modules`; it has to be listed separately, or Remove will
    // answer 0 and not release it.
    current = next;
    next = nullptr;
    deleteOld = 0;
    KZOutputLevelStringASC(kGameNoticeLevel, "[Game] Screen entered: %s.\n", current->m_szName);
  }
  if (current == nullptr) return 0;
  return current->IsLoading() ? 1 : 0;
}

int ModuleManager::Remove(Module* module, int release) {
  auto found = std::find(modules.begin(), modules.end(), module);
  if (found == modules.end()) return 0;
  if (module == current) current = nullptr;
  // Erased before Leave and Release, so code run by those calls no longer finds the module in the
  // list.
  modules.erase(found);
  if (release) {
    module->Leave();
    module->Release();
  }
  return 1;
}

void ModuleManager::ReleaseAll() {
  for (Module* module : modules) module->Release();
  modules.clear();
}
