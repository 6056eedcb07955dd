// The program's resources, registered by its resource script at static
// initialisation and looked up by type and number.
#include <map>
#include <utility>

#include "mfcstate.h"

namespace {

// Function-local, so registrations from any translation unit find them made.
std::map<UINT, const BxDialogTemplate*>& Dialogs() {
  static std::map<UINT, const BxDialogTemplate*> dialogs;
  return dialogs;
}

std::map<std::pair<UINT, UINT>, const BxImageResource*>& Images() {
  static std::map<std::pair<UINT, UINT>, const BxImageResource*> images;
  return images;
}

}  // namespace

BxResourceScript::BxResourceScript(const BxDialogTemplate* pDialogs, size_t nDialogs) {
  for (size_t i = 0; i < nDialogs; ++i) Dialogs()[pDialogs[i].nID] = &pDialogs[i];
}

BxResourceScript::BxResourceScript(const BxImageResource* pImages, size_t nImages) {
  for (size_t i = 0; i < nImages; ++i) Images()[{pImages[i].nType, pImages[i].nID}] = &pImages[i];
}

namespace bxmfc {

const BxDialogTemplate* FindDialogTemplate(UINT nID) {
  auto found = Dialogs().find(nID);
  return found == Dialogs().end() ? nullptr : found->second;
}

const BxImageResource* FindImageResource(UINT nType, UINT nID) {
  auto found = Images().find({nType, nID});
  return found == Images().end() ? nullptr : found->second;
}

}  // namespace bxmfc
