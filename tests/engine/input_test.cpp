/*
 * Drives the Input class through SDL's event queue. Each test pushes synthetic keyboard,
 * controller-button, axis, text or quit events, calls process() once per frame, and checks the
 * per-button pressed, held and released flags. The fixture starts SDL's event and controller
 * subsystems with an emptied queue before each test and shuts SDL down afterwards, so no events
 * carry over between tests. The tests show that pressed and released last for one process() call
 * while held persists, and that key, pad and axis bindings all feed the same button states. Later
 * tests attach virtual controllers, and turn on video, to check that controllers are opened and
 * that text entry switches the platform's text input.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both subsystems are needed for controller events to reach the queue. The flush drops
    // anything SDL queued during init, so each test sees only the events it pushes.
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_Quit(); }

  // SDL_PushEvent returns 1 on success. Because the ASSERT sits in a helper, a failure returns
  // only from this helper: the test is marked failed, but the caller goes on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // A nonzero repeat marks an auto-repeat keydown, which AutoRepeatCountsOnlyTheFirstKeyDown
  // expects to leave pressed unset.
  static void Key(Uint32 type, SDL_Scancode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    event.key.repeat = repeat;
    Push(event);
  }
  static void Down(SDL_Scancode key) { Key(SDL_KEYDOWN, key); }
  static void Up(SDL_Scancode key) { Key(SDL_KEYUP, key); }

  static void Pad(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    // The button and axis numbers are narrowed to SDL's 8-bit event fields, and axis values to
    // Sint16. The tests keep values within -32768..32767 and axis numbers within 0..255.
    event.cbutton.button = static_cast<Uint8>(button);
    Push(event);
  }

  static void Axis(int axis, int value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = static_cast<Sint16>(value);
    Push(event);
  }

  static void Text(Uint32 type, const char* text) {
    SDL_Event event{};
    event.type = type;
    // Text and edit events live in different members of the event union. strlcpy cuts the text to
    // fit the event's fixed buffer.
    if (type == SDL_TEXTINPUT) {
      SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    } else {
      SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
    }
    Push(event);
  }

  // "phr": pressed, held, released, each as 1 or 0.
  static std::string State(const Input& input, Input::Button b) {
    std::string state;
    // For example, "110" means pressed this frame and still down, and "001" means let go this
    // frame.
    state += input.key_pressed(b) ? '1' : '0';
    state += input.key_held(b) ? '1' : '0';
    state += input.key_released(b) ? '1' : '0';
    return state;
  }

  // gtest builds a new fixture for each test, so every test starts from a fresh Input with the
  // default bindings.
  Input input;
};

TEST_F(InputTest, EveryDefaultKeyPressesItsButton) {
  const std::vector<std::pair<SDL_Scancode, Input::Button>> keys = {
      {SDL_SCANCODE_UP, Input::kUp},        {SDL_SCANCODE_W, Input::kUp},
      {SDL_SCANCODE_A, Input::kLeft},       {SDL_SCANCODE_LEFT, Input::kLeft},
      {SDL_SCANCODE_S, Input::kDown},       {SDL_SCANCODE_DOWN, Input::kDown},
      {SDL_SCANCODE_D, Input::kRight},      {SDL_SCANCODE_RIGHT, Input::kRight},
      {SDL_SCANCODE_SPACE, Input::kA},      {SDL_SCANCODE_Z, Input::kA},
      {SDL_SCANCODE_KP_2, Input::kA},       {SDL_SCANCODE_J, Input::kB},
      {SDL_SCANCODE_X, Input::kB},          {SDL_SCANCODE_KP_1, Input::kB},
      {SDL_SCANCODE_K, Input::kX},          {SDL_SCANCODE_C, Input::kX},
      {SDL_SCANCODE_KP_5, Input::kX},       {SDL_SCANCODE_L, Input::kY},
      {SDL_SCANCODE_V, Input::kY},          {SDL_SCANCODE_KP_4, Input::kY},
      {SDL_SCANCODE_LSHIFT, Input::kL},     {SDL_SCANCODE_RSHIFT, Input::kR},
      {SDL_SCANCODE_TAB, Input::kSelect},   {SDL_SCANCODE_RETURN, Input::kStart},
      {SDL_SCANCODE_F, Input::kFullscreen},
  };
  // This ties the table to kDefaultKeyBinds, so a default key added there fails here until it is
  // also listed.
  EXPECT_EQ(Input::kDefaultKeyBinds.size(), keys.size());
  for (const auto& [key, button] : keys) {
    EXPECT_EQ(input.keybind(key), button) << key;
    Down(key);
    // Each key gets its own down frame and up frame. all_pressed() must then hold exactly that one
    // button, and after the up frame only released remains, so the next key starts from a clean
    // state.
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.all_pressed(), std::vector<Input::Button>{button}) << key;
    Up(key);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(State(input, button), "001") << key;
  }
}

TEST_F(InputTest, ControllerButtonsCrossTheFaceButtons) {
  // The controller's A/B and X/Y map to the crossed buttons: pad A gives kB, pad Y gives kX.
  // Guide, left stick and touchpad stay unbound.
  const std::vector<std::pair<SDL_GameControllerButton, Input::Button>> buttons = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Input::kUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Input::kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Input::kLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Input::kRight},
      {SDL_CONTROLLER_BUTTON_A, Input::kB},
      {SDL_CONTROLLER_BUTTON_B, Input::kA},
      {SDL_CONTROLLER_BUTTON_X, Input::kY},
      {SDL_CONTROLLER_BUTTON_Y, Input::kX},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Input::kL},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Input::kR},
      {SDL_CONTROLLER_BUTTON_BACK, Input::kSelect},
      {SDL_CONTROLLER_BUTTON_START, Input::kStart},
      {SDL_CONTROLLER_BUTTON_GUIDE, Input::kNone},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, Input::kNone},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, Input::kNone},
  };
  for (const auto& [pad, button] : buttons) {
    EXPECT_EQ(input.padbind(pad), button) << pad;
    Pad(SDL_CONTROLLERBUTTONDOWN, pad);
    ASSERT_TRUE(input.process());
    // For an unbound pad button, any_pressed() staying false shows that the press sets nothing at
    // all.
    EXPECT_EQ(input.any_pressed(), button != Input::kNone) << pad;
    if (button != Input::kNone) {
      EXPECT_EQ(State(input, button), "110") << pad;
    }
    Pad(SDL_CONTROLLERBUTTONUP, pad);
    ASSERT_TRUE(input.process());
    if (button != Input::kNone) {
      EXPECT_EQ(State(input, button), "001") << pad;
    }
  }
}

TEST_F(InputTest, EmptyQueueKeepsHeldAndClearsTheFrameSets) {
  Down(SDL_SCANCODE_W);
  ASSERT_TRUE(input.process());
  // The second process() reads an empty queue. This clears that frame's pressed flag, while the
  // key remains held.
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kUp), "010");
  EXPECT_FALSE(input.any_pressed());
  EXPECT_TRUE(input.all_pressed().empty());
}

TEST_F(InputTest, AutoRepeatCountsOnlyTheFirstKeyDown) {
  Down(SDL_SCANCODE_Z);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "110");
  // A repeat keydown of 1 leaves held on but does not set pressed again.
  Key(SDL_KEYDOWN, SDL_SCANCODE_Z, 1);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "010");
  Up(SDL_SCANCODE_Z);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "001");
}

TEST_F(InputTest, PressAndReleaseInOneFrame) {
  Down(SDL_SCANCODE_SPACE);
  Up(SDL_SCANCODE_SPACE);
  // Down and up in the same frame record both edges, and held ends off, giving "101".
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "101");

  Down(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(input.process());
  Up(SDL_SCANCODE_SPACE);
  Down(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(input.process());
  // Here held carries over from the previous frame. An up followed by a down in one frame sets
  // released and pressed, and leaves held on: "111".
  EXPECT_EQ(State(input, Input::kA), "111");
}

TEST_F(InputTest, TwoKeysShareOneButton) {
  Down(SDL_SCANCODE_W);
  ASSERT_TRUE(input.process());
  Down(SDL_SCANCODE_UP);
  ASSERT_TRUE(input.process());
  // A second key's down counts as a new press even though kUp was already held. Held is kept per
  // button, not per key, which is why the single release below ends it.
  EXPECT_EQ(State(input, Input::kUp), "110");
  Up(SDL_SCANCODE_W);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kUp), "001") << "either key's release lets go";
}

TEST_F(InputTest, UnboundAndSilencedSourcesChangeNothing) {
  // Binding to kNone silences a key or pad button that has a default. Q has no default binding,
  // and the guide button has none either.
  input.bind_key(SDL_SCANCODE_Z, Input::kNone);
  input.bind_pad(SDL_CONTROLLER_BUTTON_B, Input::kNone);
  Down(SDL_SCANCODE_Q);
  Down(SDL_SCANCODE_Z);
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input.process());
  EXPECT_FALSE(input.any_pressed());
  EXPECT_EQ(input.keybind(SDL_SCANCODE_Q), Input::kNone);
  Up(SDL_SCANCODE_Q);
  Up(SDL_SCANCODE_Z);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "000");
}

TEST_F(InputTest, RebindingWhileHeldReleasesTheNewButton) {
  Down(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(input.process());
  // bind_key only changes the mapping. SPACE's release is looked up through the new binding, so it
  // releases kB, and kA is left held with no key that can release it.
  input.bind_key(SDL_SCANCODE_SPACE, Input::kB);
  EXPECT_EQ(State(input, Input::kA), "110") << "a rebinding touches no set";
  Up(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "010");
  EXPECT_EQ(State(input, Input::kB), "001");
}

TEST_F(InputTest, RebindingChangesOnlyThatInput) {
  input.bind_key(SDL_SCANCODE_Q, Input::kStart);
  EXPECT_EQ(input.keybind(SDL_SCANCODE_Q), Input::kStart);
  // A new Input still lacks the rebinding, so bindings belong to each instance and the shared
  // defaults are untouched.
  EXPECT_EQ(Input().keybind(SDL_SCANCODE_Q), Input::kNone);
  EXPECT_EQ(Input::kDefaultKeyBinds.count(SDL_SCANCODE_Q), 0u);
}

// Each step moves axis 0 (kLeft, kRight) and gives the state of both buttons afterwards.
TEST_F(InputTest, AxisStateMachineAndDeadZone) {
  struct Step {
    int value;
    const char* left;
    const char* right;
  };
  // Trace: ±16000 is inside the dead zone, so nothing happens. 16001 presses right, 32767 keeps it
  // held, and 16000 releases it. At step 9, -32768 coming from right releases right and presses
  // left in the same frame.
  const std::vector<Step> steps = {
      {16000, "000", "000"}, {-16000, "000", "000"}, {16001, "000", "110"},  {32767, "000", "010"},
      {16000, "000", "001"}, {-16001, "110", "000"}, {-32768, "010", "000"}, {0, "001", "000"},
      {32767, "000", "110"}, {-32768, "110", "001"}, {32767, "001", "110"},  {0, "000", "001"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    Axis(SDL_CONTROLLER_AXIS_LEFTX, steps[i].value);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(State(input, Input::kLeft), steps[i].left) << "step " << i;
    EXPECT_EQ(State(input, Input::kRight), steps[i].right) << "step " << i;
  }
}

TEST_F(InputTest, DefaultAxesAndIgnoredAxes) {
  // By default the Y axis of both sticks drives kUp and kDown, with negative meaning up: -20000
  // presses kUp, and 20000 presses kDown.
  Axis(SDL_CONTROLLER_AXIS_RIGHTY, -20000);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kUp), "110");
  EXPECT_EQ(State(input, Input::kDown), "110");

  // The expectations show that binding axis 64 has no effect. Events from axis 64, axis 255 and
  // the still-unbound left trigger press nothing.
  input.bind_axis(64, Input::kL, Input::kR);
  Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  Axis(64, 30000);
  Axis(255, -30000);
  ASSERT_TRUE(input.process());
  EXPECT_FALSE(input.any_pressed());
  EXPECT_FALSE(input.key_held(Input::kL));
  EXPECT_FALSE(input.key_held(Input::kR));

  // An unbound axis keeps no state: once bound, its first move still counts as a change.
  input.bind_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, Input::kL, Input::kR);
  Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kR), "110");
}

TEST_F(InputTest, OneButtonOnBothHalvesOfAnAxis) {
  // With one button on both halves, the order of edges decides held. Left to right ends held;
  // right to left presses first and releases last, so held ends off.
  input.bind_axis(SDL_CONTROLLER_AXIS_LEFTX, Input::kA, Input::kA);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "111") << "left to right: release, then press";
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "101") << "right to left: press, then release";
}

// Plugs in a controller through SDL's virtual joysticks, which SDL treats as game controllers;
// the device index, or -1.
int AttachController() {
  // SDL_zero clears every field the test does not set, and the version field must match SDL's
  // header. The full axis and button counts give the virtual device every control that the
  // controller tests use.
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  return SDL_JoystickAttachVirtualEx(&desc);
}

// The controller's joystick if something opened it, otherwise null.
SDL_Joystick* OpenedController(int index) {
  // The device index is mapped to an instance ID, and only an already opened game controller is
  // looked up. The test never opens one itself, so a non-null result means Input opened it.
  SDL_GameController* opened =
      SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  return opened ? SDL_GameControllerGetJoystick(opened) : nullptr;
}

// A controller plugged in while the game runs is opened on its "added" event, the one already
// open keeps working, and both sticks share one state per axis number.
TEST_F(InputTest, AddedControllersAreOpenedAndShareTheAxes) {
  // init() runs before the attach, and the device-added event that the attach queues is handled by
  // the next process().
  input.init();
  const int first_index = AttachController();
  ASSERT_GE(first_index, 0) << SDL_GetError();
  ASSERT_TRUE(input.process());
  SDL_Joystick* first = OpenedController(first_index);
  ASSERT_NE(first, nullptr) << "the added event opens the new controller";

  // A change to a virtual button arrives as a controller button event on the next process(). Pad B
  // maps to kA, so kA is pressed.
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kA), "110");

  const int second_index = AttachController();
  ASSERT_TRUE(input.process());
  SDL_Joystick* second = OpenedController(second_index);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(OpenedController(first_index), first) << "the first stays open as it was";

  // -30000 is past the dead zone, so kLeft is pressed, while kA from the earlier frame stays held.
  SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kLeft), "110");
  EXPECT_EQ(State(input, Input::kA), "010");
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kLeft), "010") << "the axis was already left";
  // Moving the second stick back to 0 releases kLeft, even though the first stick is still at
  // -30000.
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 0);
  ASSERT_TRUE(input.process());
  EXPECT_EQ(State(input, Input::kLeft), "001") << "one stick's return lets go for both";
}

TEST_F(InputTest, QuitStopsAndLeavesLaterEventsQueued) {
  Down(SDL_SCANCODE_W);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Down(SDL_SCANCODE_S);
  // process() stops at the quit event and returns false. The W down before it has been handled,
  // while the S down after it stays queued for the next call.
  EXPECT_FALSE(input.process());
  EXPECT_TRUE(input.key_pressed(Input::kUp));
  EXPECT_FALSE(input.key_held(Input::kDown));
  EXPECT_TRUE(input.process());
  // The next call handles the leftover S down, while kUp, which got no up event, is now only held.
  EXPECT_EQ(State(input, Input::kDown), "110");
  EXPECT_EQ(State(input, Input::kUp), "010");
}

TEST_F(InputTest, TextEntry) {
  EXPECT_FALSE(input.editing());
  // Text given before begin_editing() is discarded: beginning clears the string.
  input.text_input("old");
  input.begin_editing();
  EXPECT_TRUE(input.editing());
  EXPECT_EQ(input.get_string(), "");

  // An editing event replaces the string but keeps entry open; a committed text event below
  // replaces it and ends entry.
  Text(SDL_TEXTEDITING, "Nes");
  ASSERT_TRUE(input.process());
  EXPECT_EQ(input.get_string(), "Nes");
  EXPECT_TRUE(input.editing());

  Text(SDL_TEXTINPUT, "Nessa");
  ASSERT_TRUE(input.process());
  EXPECT_EQ(input.get_string(), "Nessa");
  EXPECT_FALSE(input.editing());

  // Handled even when entry was never begun.
  Text(SDL_TEXTINPUT, "cave");
  ASSERT_TRUE(input.process());
  EXPECT_EQ(input.get_string(), "cave");

  input.begin_editing();
  // text_input() sets the string directly, and end_editing() keeps it.
  input.text_input("typed");
  input.end_editing();
  EXPECT_FALSE(input.editing());
  EXPECT_EQ(input.get_string(), "typed");
}

// With a display, SDL turns text input on by itself; a committed text turns it off whether or
// not entry was begun, an edit leaves it on, and begin and end switch it.
TEST_F(InputTest, TextEventsSwitchThePlatformsTextInput) {
  // This needs a display. Once video is up, SDL has text input on before Input does anything.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsTextInputActive());
  Text(SDL_TEXTINPUT, "w");
  ASSERT_TRUE(input.process());
  EXPECT_FALSE(SDL_IsTextInputActive());

  input.begin_editing();
  EXPECT_TRUE(SDL_IsTextInputActive());
  Text(SDL_TEXTEDITING, "Nes");
  ASSERT_TRUE(input.process());
  EXPECT_TRUE(SDL_IsTextInputActive());
  input.end_editing();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
