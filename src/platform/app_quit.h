#pragma once
// Ends the application through the platform: the engine's implementation finishes the frame,
// writes the saved game and closes the window. Game code holds it as an interface so that
// headless runs and tests can stand in their own.
namespace dr {

class AppQuit {
public:
  virtual ~AppQuit() = default;
  virtual void quit() = 0;
};

}  // namespace dr
