/*
 * Controls a group of tweens through one static list shared by the whole process. Pausing and
 * resuming touch only the handles listed at that moment, so a tween added during a pause keeps its
 * own speed.
 */
#include "toolutil/GameTweenManager.h"

#include <algorithm>

GameTweenManager& GameTweenManager::Instance() {
  static GameTweenManager instance;
  return instance;
}

void GameTweenManager::AddTween(engine::Tween tween) {
  if (tween.IsValid()) _GameTween.push_back(tween);
}

void GameTweenManager::RemoveTween(engine::Tween tween) {
  if (!tween.IsValid()) return;
  auto it = std::find(_GameTween.begin(), _GameTween.end(), tween);
  if (it != _GameTween.end()) _GameTween.erase(it);
}

void GameTweenManager::PauseTween() {
  for (const engine::Tween& t : _GameTween) t.SetTimeScale(0);
}

void GameTweenManager::ResumeTween() {
  for (const engine::Tween& t : _GameTween) t.SetTimeScale(1);
}

void GameTweenManager::TempUpdate() {
  // Going backwards keeps the indices still to be visited valid, since erasing shifts only the
  // later elements.
  for (size_t i = _GameTween.size(); i-- > 0;)
    if (!_GameTween[i].IsActive()) _GameTween.erase(_GameTween.begin() + static_cast<long>(i));
}

void GameTweenManager::ClearTween() {
  for (size_t i = _GameTween.size(); i-- > 0;) _GameTween[i].Kill(false);
  _GameTween.clear();
}
