#pragma once
// A short message that outlives the scene it was raised in: the game scene shows it when a
// level cannot be played and goes back to the main scene, where the player still reads it.
#include <string>

namespace flow {

inline constexpr float kLevelErrorToastSeconds = 3.f;
inline const std::string kLevelErrorText = "Sorry, this level could not be loaded.";

// Shows `text` over every scene for kLevelErrorToastSeconds; one toast at a time.
void ShowLevelErrorToast(const std::string& text = kLevelErrorText);

}  // namespace flow
