/*
 * Numbers the star buttons in Start and passes each tap to Evaluation, which fills or empties just
 * the stars between the old and new rating. PreCount holds the current rating; Reset zeroes it at
 * each showing and hides the confirm button until a star is tapped.
 */
#include "flow/EvaluationScript.h"

#include <algorithm>
#include <cassert>

#include "flow/PanelAds.h"
#include "platform/Inspect.h"

using namespace engine;

void EvaluationScript::Start() {
  // Handed over before the base Start runs, so that call already sees it.
  if (Close_btn) _colseBtn = Close_btn;
  UITemplate::Start();
  buttons_group.clear();
  if (Evaluation_Starts) {
    const auto& stars = Evaluation_Starts->children();
    for (size_t k = 0; k < stars.size(); ++k) {
      Button* b = stars[k]->GetComponent<Button>();
      if (!b) continue;
      buttons_group.push_back(b);
      // Counts buttons, not children, so a child without a Button leaves no gap in the ratings.
      int count = static_cast<int>(buttons_group.size());
      b->onClick.AddListener([this, count] { Evaluation(count); });
    }
  }
  if (Confirm_btn) Confirm_btn->onClick.AddListener([this] { Confirm(); });
  // Start runs after the first showing's OnEnable, which found no buttons yet.
  Reset();
}

void EvaluationScript::OnEnable() {
  UITemplate::OnEnable();
  Reset();
}

void EvaluationScript::Fill(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(buttons_group.size())) return;
  const auto& kids = buttons_group[static_cast<size_t>(index)]->gameObject()->children();
  if (!kids.empty()) kids[0]->SetActive(on);
}

void EvaluationScript::Reset() {
  for (int k = 0; k < static_cast<int>(buttons_group.size()); ++k) Fill(k, false);
  PreCount = 0;
  if (Confirm_btn) Confirm_btn->gameObject()->SetActive(false);
}

void EvaluationScript::Evaluation(int Count) {
  int n = static_cast<int>(buttons_group.size());
  Count = std::clamp(Count, 0, n);
  if (Confirm_btn && !Confirm_btn->gameObject()->activeSelf()) Confirm_btn->gameObject()->SetActive(true);
  if (Count < PreCount) {
    // Going from 5 to 2 empties indexes 4, 3 and 2.
    for (int k = PreCount - 1; k >= Count; --k) Fill(k, false);
  } else {
    // Going from 2 to 4 fills indexes 1 to 3, the first of them already on; the max keeps a start
    // from 0 at index 0.
    for (int k = std::max(PreCount, 1) - 1; k <= Count - 1; ++k) Fill(k, true);
  }
  PreCount = Count;
}

void EvaluationScript::Confirm() {
  if (PreCount >= kStoreFrom) PanelAds::AskForReviewNow();
  gameObject()->SetActive(false);
}

ORBLINK_INSPECT_PANEL(EvaluationScript);
