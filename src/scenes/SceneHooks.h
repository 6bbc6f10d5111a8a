#pragma once
namespace scenes {
// Process-wide hooks between the engine's widgets and the game (button sound).
void InstallHooks();
}  // namespace scenes
