// The special attack's hammer: ".\Effects\S_attack_hm.zga" with the eleven meshes the
// hammer loads, by the names it asks for. Most lie under ".\Effects\"; the stones (with
// their motion), the limit ring and the range marker under the singular ".\Effect\".
// Every mesh is a box of one vertex colour; the limit ring's picture lies under
// ".\Effect\" and the range marker's under ".\Effects\", where the hammer looks for each.
#pragma once

#include <string>

std::string SpecialAttackArchive();
void WriteSpecialAttackArchive(const std::string& folder);
