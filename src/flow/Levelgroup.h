#pragma once
// The level map on the main scene's home: a very tall scrolling content with one row per level
// (level 1 at the bottom), of which only the rows near the visible window exist as objects.
// Rows come from the effect pool as they scroll in and go back as they scroll out. Each node
// shows "pass" (played), "passing" (the level to play) or "nopass"; the path to the current
// level is drawn in once per visit, after a won level has moved it on.
//
// Positions follow the map's own frame: `MapY()` is the content's offset from the window's
// bottom, 0 with level 1 at the bottom and negative as the map scrolls up to later levels. The
// scroll view underneath keeps its own frame (content anchored at the top); MapY converts.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/RectTransform.h"

class Levelgroup : public engine::Component {
 public:
  static constexpr float GridHeight = 370;
  static constexpr float ContentWidth = 1080;
  // Room for several hundred levels: the map goes on past the shipped ones, as play does.
  static constexpr float ContentHeight = 194000;
  static inline const std::string NodeKey = "LevelPrefab";
  static inline const std::string LightKey = "MainSceneLight";

  engine::Ref<engine::GameObject> LevelPrefab;  // node template
  engine::Ref<engine::GameObject> Light;        // path segment template
  engine::Ref<engine::GameObject> Lightgroup;   // parent of the segments, under the nodes
  engine::Ref<engine::GameObject> Effect;       // shown on the current node when its path is in
  // The pop-ups that cover the map while they are up. The glow holds still under them, where
  // it was, and goes on as the last one closes: a glow changing every frame under a dimmed
  // backdrop kept the renderer from holding anything below it, so every frame of a pop-up
  // drew the whole home page again.
  std::vector<engine::Ref<engine::GameObject>> CoveredBy;
  // Live rows: row index -> [node, segment].
  std::map<int, std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>> LevelDict;
  engine::RectTransform* rect = nullptr;
  float ShowViewPortH = 1740;
  int SceneLevel = 1;
  int oldMinindex = -2, oldMaxindex = -2;
  bool IsPlay = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckGridIndex();
  void LevelGroupMoveY();
  void CollectGrid(int i);
  void SetLevelState(int i, engine::GameObject* levelrect, engine::GameObject* lightrect);

  float MapY() const;
  void SetMapY(float y);
  // Where row i's node sits in the content (x across, y up from the content's bottom).
  static engine::Vector2 NodePosition(int i);
  // "pass", "passing" or "nopass": the top state row i shows, or "" when it is not live.
  std::string ShownState(int i) const;
  // The map's part of the state dump.
  std::string DumpJson() const;
  // A pop-up of CoveredBy is up and the glow holds still.
  bool GlowHeld() const { return glowHeld_; }

 private:
  float Range() const;
  void HoldGlowWhileCovered();
  float lastY_ = 0;
  bool placed_ = false;
  bool glowHeld_ = false;
  bool resumeNext_ = false;
  engine::Tween fillTween_, settleTween_;
  engine::GameObject* filling_ = nullptr;  // the segment being drawn in, while it is
};
