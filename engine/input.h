// Turns keyboard and game-controller events into abstract buttons and keeps, for the current
// frame, which buttons are held, which went down and which went up. Also offers run-time
// rebinding and a small text-entry facility.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/util.h"

class Input {
 public:
  enum Button : int {
    kNone = 0,
    kUp = 1,
    kDown = 2,
    kLeft = 3,
    kRight = 4,
    kStart = 5,
    kSelect = 6,
    kA = 7,   // east face button
    kB = 8,   // south
    kX = 9,   // north
    kY = 10,  // west
    kL = 11,
    kR = 12,
    kFullscreen = 17,
  };

  using ButtonSet = std::unordered_set<Button, Util::CastHash<Button>>;
  using Binds = std::unordered_map<int, Button>;
  using AxisBinds = std::unordered_map<int, std::pair<Button, Button>>;  // (negative, positive)

  static const Binds kDefaultKeyBinds;       // by SDL_Scancode
  static const Binds kDefaultPadBinds;       // by SDL_GameControllerButton
  static const AxisBinds kDefaultAxisBinds;  // by controller axis
  // Stick positions from -kDeadZone to kDeadZone count as centred.
  static constexpr int kDeadZone = 16000;
  static constexpr int kAxisCount = 64;

  Input();

  // Adds the controller mappings and opens every game controller; needs SDL's joystick,
  // game-controller and events subsystems.
  void init();
  // Opens every connected game controller; SDL keeps them open until it shuts down.
  void process_controllers();

  // Drains the event queue into this frame's sets; false as soon as a quit event is met, which
  // leaves the events behind it queued.
  bool process();

  bool key_held(Button b) const { return held.count(b) > 0; }
  bool key_pressed(Button b) const { return pressed.count(b) > 0; }
  bool key_released(Button b) const { return released.count(b) > 0; }
  bool any_pressed() const { return !pressed.empty(); }
  std::vector<Button> all_pressed() const;
  Button keybind(SDL_Scancode key) const;
  Button padbind(SDL_GameControllerButton button) const;

  // Binding a source to kNone silences it. The sets are not touched.
  void bind_key(SDL_Scancode key, Button button);
  void bind_pad(SDL_GameControllerButton button, Button bound);
  void bind_axis(int axis, Button negative, Button positive);

  void begin_editing();
  void end_editing();
  bool editing() const { return entering_text; }
  std::string get_string() const { return text; }
  void text_input(const std::string& entered);

 private:
  void key_down(const SDL_Event& event);
  void key_up(const SDL_Event& event);
  void pad_down(const SDL_Event& event);
  void pad_up(const SDL_Event& event);
  void pad_axis(const SDL_Event& event);
  void press(Button b);
  void release(Button b);
  void text_entered(const SDL_Event& event);
  // False for a quit event.
  bool handle(const SDL_Event& event);

  ButtonSet held;
  ButtonSet pressed;
  ButtonSet released;
  bool entering_text = false;
  std::string text;
  int axis_state[kAxisCount] = {};  // -1, 0 or +1: the direction each axis last took
  Binds key_binds;
  Binds pad_binds;
  AxisBinds axis_binds;
};
