// The arena's surroundings: the sky dome and the slowly turning cloud layer the map
// chooses by its sky index, and the volcano smoke column a map may place.
#pragma once

#include "fx/zyvspritefx.h"
#include "shell/zyvobject.h"

// The game kind of push games.
#define ROOM_GAME_KIND_PUSH 2

// The first part of the sky and cloud archive names ("<stem>_sky.zga",
// "<stem>_cloud.zga") for a sky index: the push list in push games, the tutorial sky in
// the tutorial, else the map list. An index past its list takes the list's last entry.
const char* SkyArchiveStem(int index, int push_game, int tutorial);

class SkyLayers : public zyvObject {
 public:
  SkyLayers();
  ~SkyLayers() override;

  // Loads the sky and the cloud from the archives of `index`.
  void Load(int index);
  // Loads the first map's sky and cloud, whatever the index.
  void LoadMap1();
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  Vec3 m_vCloudRotation;
  zyvActor* m_pCloud = nullptr;
  zyvActor* m_pSky = nullptr;
  INT m_bTutorial = 0;

 private:
  void LoadFrom(const char* sky_archive, const char* cloud_archive);
};

class VolcanoSmokeFx : public zyvSpriteFx {
 public:
  VolcanoSmokeFx();
  zyvActor* Create() override;         // slot 2: the one puff
  int Update(float seconds) override;  // slot 5
  // How the puff drifts over its life.
  void SetChildDrift(float dx, float dy, float dz, float distance);
};
