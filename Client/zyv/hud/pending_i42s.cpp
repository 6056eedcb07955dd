// Placeholder until merged; the lead deletes this file.
#include "hud/gamescene.h"

int GameScene::IsLoading() { return 0; }
unsigned GameScene::LoadRemaining() { return 0; }
unsigned GameScene::LoadTotal() { return static_cast<unsigned>(m_nLoadTotal); }
int GameScene::Close() { return 1; }
void GameScene::RunLoadStep(int) {}
