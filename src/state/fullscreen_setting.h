#pragma once
// Full screen or a window is one of the player's settings: the saved choice is applied at start
// (a fresh install plays in a window), and every change of the engine's switch, whoever makes it
// (the settings' button, F11, Alt+Enter), is saved.
namespace dr {

class Engine;

// `fullscreenThisRun` (the command line's --fullscreen) starts full screen without changing
// what is saved; a later change is saved as any other.
void keepFullscreenSetting(Engine& engine, bool fullscreenThisRun = false);

}  // namespace dr
