/*
 * Remembers the current tune for a scene mode, so that a change knows what to fade out and a stop
 * what to end, and adds up weapon damage.
 */
#include "game/core/scene_base.h"

#include "game/core/scene_seams.h"

#include "engine/base/math.h"

void SceneBase::Describe(engine::Fields<SceneBase>& f) {
  f.Add("m_SceneName", &SceneBase::m_SceneName);
  f.Add("BGMFadeTime", &SceneBase::BGMFadeTime);
}

void SceneBase::ChangeBackgroundMusic(std::string musicName) {
  if (musicName.empty()) return;
  auto& seams = SceneSeams::Of();
  if (!m_BGMusicName.empty() && m_BGMusicName != musicName) {
    if (seams.StopMusic) seams.StopMusic(m_BGMusicName, BGMFadeTime);
    if (seams.PlayMusic) seams.PlayMusic(musicName, 2 * BGMFadeTime);
  } else if (seams.PlayMusic) {
    seams.PlayMusic(musicName, 0);
  }
  m_BGMusicName = std::move(musicName);
}

void SceneBase::StopBackgroundMusic() {
  if (m_BGMusicName.empty()) return;
  if (auto& stop = SceneSeams::Of().StopMusic) stop(m_BGMusicName, 0);
  m_BGMusicName.clear();
}

int RobotDMG(const std::vector<MountedWeaponFigures>& weapons, int carBonus, float pilotAttack) {
  int total = 0;
  for (const MountedWeaponFigures& w : weapons) {
    // A correction of zero or less counts as 1, which avoids dividing by zero or turning damage
    // negative.
    const float correction = w.carHurtCorrectionValue > 0 ? w.carHurtCorrectionValue : 1.0f;
    // With base 100, correction 2, level value 10, level 3, car bonus 5 and pilot attack 2, a
    // weapon adds 50 + 15 + 5 + 2 = 72. Bonus and pilot attack count once per weapon.
    total += engine::math::ToInt(w.baseHurt / correction +
                                 (w.levelHurtValue / correction) * static_cast<float>(w.weaponLevel) +
                                 static_cast<float>(carBonus) + pilotAttack);
  }
  return total;
}
