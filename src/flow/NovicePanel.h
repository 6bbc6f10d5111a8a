#pragma once
// The first-play tutorial panel: on the six levels that introduce a rule it shows a title and
// two pages (a line of text and a picture each), flipped with a left and a right button. Its
// close control (scene content) starts the level through the board builder.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Resources.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class NovicePanel : public engine::Component {
 public:
  engine::Text* ContentText = nullptr;
  engine::Text* TittleText = nullptr;
  engine::Button* LeftBtn = nullptr;   // to page 0
  engine::Button* RightBtn = nullptr;  // to page 1
  // Two pictures per tutorial level, in the order 1, 6, 10, 17, 22, 30.
  std::vector<engine::Sprite> guideSprites;
  engine::Image* SwitchImage = nullptr;

  void Start() override;

  // For the stored level; empty for a level without a tutorial.
  std::string GetTitleText() const;
  std::string GetGuideText(int i) const;
  engine::Sprite GetGuideSprite(int i) const;
  // Shows page `index` with the button sound.
  void SwitchBtnFunc(int index);

  // The tutorial levels and their texts, for the level number `level`.
  static std::string TitleFor(int level);
  static std::string GuideTextFor(int level, int page);
  // Index of the level's first picture in guideSprites, -1 for none.
  static int FirstPictureFor(int level);

 private:
  // The page without the sound: the button hook already plays it for a click.
  void ShowPage(int index);
  int StoredLevel() const;
};
