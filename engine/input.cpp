/*
 * Each event drained by process is routed by handle to a handler for its source, which maps the
 * key, controller button or axis through its bind table to a Button and passes it to press or
 * release, the only writers of the three sets. Because pressed and released are emptied at the
 * start of every process call, they hold just one frame's edges, while held carries over between
 * frames. The bind tables begin as copies of the defaults and may be changed at any time. init
 * should run once SDL's subsystems are up.
 */
#include "engine/input.h"

#include "engine/controllerdb.h"

namespace {

// An unbound source gives kNone, which press and release then ignore, so unknown keys and buttons
// cost nothing.
Input::Button lookup(const Input::Binds& binds, int source) {
  const auto found = binds.find(source);
  return found == binds.end() ? Input::kNone : found->second;
}

// A value of exactly ±kDeadZone still counts as centred: -16001 gives -1, while 16000 gives 0.
int axis_direction(int value) {
  if (value < -Input::kDeadZone) return -1;
  if (value > Input::kDeadZone) return 1;
  return 0;
}

}  // namespace

// Several keys share one button, such as W and the up arrow for kUp, so either one reads the same
// through the button sets.
const Input::Binds Input::kDefaultKeyBinds = {
    {SDL_SCANCODE_UP, kUp},        {SDL_SCANCODE_W, kUp},        {SDL_SCANCODE_A, kLeft},
    {SDL_SCANCODE_LEFT, kLeft},    {SDL_SCANCODE_S, kDown},      {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_D, kRight},      {SDL_SCANCODE_RIGHT, kRight}, {SDL_SCANCODE_SPACE, kA},
    {SDL_SCANCODE_J, kB},          {SDL_SCANCODE_K, kX},         {SDL_SCANCODE_L, kY},
    {SDL_SCANCODE_Z, kA},          {SDL_SCANCODE_X, kB},         {SDL_SCANCODE_C, kX},
    {SDL_SCANCODE_V, kY},          {SDL_SCANCODE_KP_2, kA},      {SDL_SCANCODE_KP_1, kB},
    {SDL_SCANCODE_KP_5, kX},       {SDL_SCANCODE_KP_4, kY},      {SDL_SCANCODE_LSHIFT, kL},
    {SDL_SCANCODE_RSHIFT, kR},     {SDL_SCANCODE_TAB, kSelect},  {SDL_SCANCODE_RETURN, kStart},
    {SDL_SCANCODE_F, kFullscreen},
};

// SDL names the face buttons the other way round (its A is the south button), hence the cross.
const Input::Binds Input::kDefaultPadBinds = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
    {SDL_CONTROLLER_BUTTON_A, kB},
    {SDL_CONTROLLER_BUTTON_B, kA},
    {SDL_CONTROLLER_BUTTON_X, kY},
    {SDL_CONTROLLER_BUTTON_Y, kX},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kL},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kR},
    {SDL_CONTROLLER_BUTTON_BACK, kSelect},
    {SDL_CONTROLLER_BUTTON_START, kStart},
};

// Vertical axes grow downwards.
const Input::AxisBinds Input::kDefaultAxisBinds = {
    {SDL_CONTROLLER_AXIS_LEFTX, {kLeft, kRight}},
    {SDL_CONTROLLER_AXIS_LEFTY, {kUp, kDown}},
    {SDL_CONTROLLER_AXIS_RIGHTX, {kLeft, kRight}},
    {SDL_CONTROLLER_AXIS_RIGHTY, {kUp, kDown}},
};

// The tables are copied, so rebinding changes only this instance and never the static defaults.
Input::Input()
    : key_binds(kDefaultKeyBinds), pad_binds(kDefaultPadBinds), axis_binds(kDefaultAxisBinds) {}

// Every axis starts centred, so the first motion beyond the dead zone on any axis counts as a
// press.
void Input::init() {
  ControllerDB::AddMappings();
  process_controllers();
  for (int& state : axis_state) state = 0;
}

// This runs again on every controller added or removed event. Joysticks that SDL does not
// recognise as game controllers are skipped, so they send no controller events.
void Input::process_controllers() {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i)) SDL_GameControllerOpen(i);
  }
}

bool Input::process() {
  // Emptied before polling, so a button pressed in an earlier frame is not reported as pressed
  // again.
  pressed.clear();
  released.clear();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (!handle(event)) return false;
  }
  return true;
}

bool Input::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      // Key repeats are dropped, so holding a key gives one press.
      if (event.key.repeat == 0) key_down(event);
      break;
    case SDL_KEYUP:
      key_up(event);
      break;
    case SDL_TEXTEDITING:
      // The composition still in progress replaces text. It is not appended.
      text = event.edit.text;
      break;
    case SDL_TEXTINPUT:
      // Committed text also ends the entry.
      text_entered(event);
      break;
    case SDL_CONTROLLERAXISMOTION:
      pad_axis(event);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      pad_down(event);
      break;
    case SDL_CONTROLLERBUTTONUP:
      pad_up(event);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      // Opens whatever is now connected. Removal needs no closing here.
      process_controllers();
      break;
    default:
      break;
  }
  return true;
}

std::vector<Input::Button> Input::all_pressed() const {
  // The order follows the unordered set, so it is no particular order.
  return std::vector<Button>(pressed.begin(), pressed.end());
}

Input::Button Input::keybind(SDL_Scancode key) const { return lookup(key_binds, key); }

Input::Button Input::padbind(SDL_GameControllerButton button) const {
  return lookup(pad_binds, button);
}

void Input::bind_key(SDL_Scancode key, Button button) { key_binds[key] = button; }

void Input::bind_pad(SDL_GameControllerButton button, Button bound) { pad_binds[button] = bound; }

void Input::bind_axis(int axis, Button negative, Button positive) {
  axis_binds[axis] = {negative, positive};
}

void Input::begin_editing() {
  entering_text = true;
  // Cleared first, so get_string never returns the previous entry's text.
  text = "";
  SDL_StartTextInput();
}

void Input::end_editing() {
  entering_text = false;
  SDL_StopTextInput();
}

void Input::text_input(const std::string& entered) { text = entered; }

void Input::text_entered(const SDL_Event& event) {
  text = event.text.text;
  entering_text = false;
  SDL_StopTextInput();
}

void Input::key_down(const SDL_Event& event) {
  press(lookup(key_binds, event.key.keysym.scancode));
}

void Input::key_up(const SDL_Event& event) {
  release(lookup(key_binds, event.key.keysym.scancode));
}

void Input::pad_down(const SDL_Event& event) { press(lookup(pad_binds, event.cbutton.button)); }

void Input::pad_up(const SDL_Event& event) { release(lookup(pad_binds, event.cbutton.button)); }

// Each axis is a three-state machine: -1, centred or +1.
void Input::pad_axis(const SDL_Event& event) {
  const int axis = event.caxis.axis;
  // axis_state has kAxisCount slots, so higher axis numbers are dropped before indexing.
  if (axis >= kAxisCount) return;
  const auto bound = axis_binds.find(axis);
  if (bound == axis_binds.end()) return;
  const int direction = axis_direction(event.caxis.value);
  const int previous = axis_state[axis];
  // Motion that stays on the same side, or stays centred, yields no event. A wobbling stick
  // therefore does not press repeatedly.
  if (direction == previous) return;
  const Button negative = bound->second.first;
  const Button positive = bound->second.second;
  // For example, LEFTX jumping from -1 to +1 in one event releases kLeft and presses kRight in the
  // same frame.
  if (previous == 0) {
    press(direction < 0 ? negative : positive);
  } else if (direction == 0) {
    release(previous < 0 ? negative : positive);
  } else if (direction > 0) {
    release(negative);
    press(positive);
  } else {
    press(negative);
    release(positive);
  }
  // Stored only after the buttons are updated, so the next event compares against this direction.
  axis_state[axis] = direction;
}

void Input::press(Button b) {
  if (b == kNone) return;
  // Pressing a button that is already held still marks it pressed for this frame.
  pressed.insert(b);
  held.insert(b);
}

void Input::release(Button b) {
  if (b == kNone) return;
  released.insert(b);
  held.erase(b);
}
