#include "match/itemmanager.h"

#include <new>

#include "fx/zyvitemeffect.h"
#include "kzzga.h"

namespace {

constexpr char kItemArchive[] = ".\\Meshs\\Item\\question.zga";
constexpr char kBeanArchive[] = ".\\Meshs\\Item\\bean.zga";
constexpr char kItemFolder[] = ".\\Meshs\\Item\\";
constexpr char kLightArchive[] = ".\\Effects\\beaneff.zga";
constexpr char kLightFolder[] = ".\\Effects\\";
constexpr float kItemDrop = 0.5f;

// A template holding the mesh (and, when named, the motion) from an open archive.
template <typename Holder>
Holder* LoadTemplate(__KZZGA* archive, const char* folder, const char* mesh, const char* motion) {
  auto* holder = new (std::nothrow) Holder();
  if (holder == nullptr) return nullptr;
  holder->LoadMesh(archive, mesh, folder);
  if (motion != nullptr) holder->LoadAnimation(archive, motion, 0);
  return holder;
}

template <typename Holder>
void DeleteTemplate(Holder*& holder) {
  if (holder == nullptr) return;
  holder->Release();
  delete holder;
  holder = nullptr;
}

}  // namespace

ItemManager::ItemManager() { SetName("zyvItem"); }

ItemManager::~ItemManager() {
  for (zyvItemObj* item : m_Items) delete item;
  DeleteTemplates();
}

void ItemManager::LoadMeshes(INT) {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kItemArchive);
  m_pQuestion = LoadTemplate<zyvItemObj>(archive, kItemFolder, ".\\Meshs\\Item\\question.vmh", nullptr);
  KZCloseZGA(archive);
  archive = nullptr;
  KZOpenZGA(&archive, kBeanArchive);
  m_pBean = LoadTemplate<zyvItemObj>(archive, kItemFolder, ".\\Meshs\\Item\\bean.vmh", ".\\Meshs\\Item\\bean.van");
  m_pGoldBean =
      LoadTemplate<zyvItemObj>(archive, kItemFolder, ".\\Meshs\\Item\\bean_gold.vmh", ".\\Meshs\\Item\\bean_gold.van");
  KZCloseZGA(archive);
  archive = nullptr;
  KZOpenZGA(&archive, kLightArchive);
  m_pLight = LoadTemplate<zyvItemEffect>(archive, kLightFolder, ".\\Effects\\b_light.vmh", ".\\Effects\\b_light.van");
  KZCloseZGA(archive);
}

const zyvItemObj* ItemManager::TemplateOf(INT type) const {
  if (type == kItemTypeBean) return m_pBean;
  if (type == kItemTypeGoldBean) return m_pGoldBean;
  return m_pQuestion;
}

void ItemManager::CreateItem(float x, float y, float z, INT type, INT id) {
  // The types that never lie in the arena are refused before anything is made.
  if (IsItemTypeWithoutObject(type)) return;
  auto* item = new (std::nothrow) zyvItemObj();
  if (item == nullptr) return;
  const zyvItemObj* source = TemplateOf(type);
  if (source != nullptr && source->Model() != nullptr && item->m_pMesh != nullptr) {
    item->m_pMesh->CloneMesh(source->Model(), source->m_pMesh->m_strMeshFile.c_str());
    // The question box spins without a motion of its own.
    if (source != m_pQuestion && source->m_pMesh->Animation() != nullptr)
      item->m_pMesh->CloneAnimation(source->m_pMesh->Animation(), source->m_pMesh->m_strAnimFile.c_str());
  }
  item->Setup(type, m_pLight);
  item->SetName("zyvItem");
  item->SetPosition(x, y - kItemDrop, z);
  item->m_nItemId = id;
  item->m_pSender = m_pSender;
  item->SetAnimation(0, 0, 1, 1);
  m_Items.push_back(item);
}

void ItemManager::RemoveItem(INT id) {
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
    if ((*it)->m_nItemId != id) continue;
    (*it)->Release();
    delete *it;
    m_Items.erase(it);
    return;
  }
}

zyvItemObj* ItemManager::ItemAt(float x, float y, float z) const {
  for (zyvItemObj* item : m_Items)
    if (!item->m_bDisabled && item->Holds(x, y, z)) return item;
  return nullptr;
}

INT ItemManager::PickUpAt(float x, float y, float z, INT, zyvActor* player) {
  zyvItemObj* item = ItemAt(x, y, z);
  if (item == nullptr) return 0;
  item->OnPickUp(player, __KZVECTOR{x, y, z}, __KZVECTOR{0, 0, 0});
  return 1;
}

zyvActor* ItemManager::CollisionTest(zyvActor* mover, __KZVECTOR* position, float, __KZVECTOR*, void*) {
  if (position == nullptr) return nullptr;
  zyvItemObj* item = ItemAt(position->x, position->y, position->z);
  if (item != nullptr) item->OnPickUp(mover, *position, __KZVECTOR{0, 0, 0});
  return item;
}

int ItemManager::Update(float seconds) {
  for (zyvItemObj* item : m_Items) item->Update(seconds);
  return 1;
}

int ItemManager::Render(float seconds) {
  for (zyvItemObj* item : m_Items) item->Render(seconds);
  return 1;
}

void ItemManager::DeleteTemplates() {
  DeleteTemplate(m_pQuestion);
  DeleteTemplate(m_pBean);
  DeleteTemplate(m_pGoldBean);
  DeleteTemplate(m_pLight);
}

void ItemManager::DeleteItems() {
  for (zyvItemObj* item : m_Items) {
    item->Release();
    delete item;
  }
  m_Items.clear();
}

void ItemManager::ResetToLoaded() { DeleteItems(); }

int ItemManager::Release() {
  DeleteItems();
  DeleteTemplates();
  return zyvActor::Release();
}
