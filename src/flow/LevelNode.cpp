#include "flow/LevelNode.h"

#include "flow/MS_BtnMgr.h"
#include "platform/GameObject.h"

void LevelNode::Start() {
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  engine::Ref<LevelNode> self(this);
  if (button) button->onClick.AddListener([self] {
    // The start button's own rule: the heart shop without hearts, else the level.
    if (self && self->button && self->button->interactable) MS_BtnMgr::instance()->OnStart();
  });
}

void LevelNode::Show(int level, bool current) {
  Level = level;
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  if (button) button->interactable = current;
}
