/*
 * Turns controller events into key and mouse events appended to the caller's list. Take handles
 * plugging, axes and buttons as they happen, and Hold merges the controls that share a key into
 * one press and one release. Stick and d-pad positions are only stored there; Tick, called
 * regularly, turns them into cursor motion. Tick also records the cursor position that Click uses,
 * so a click lands where the last Tick left the cursor.
 */
#include "engine/platform/gamepad.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/game_view.h"

namespace platform {
namespace {

// Indexed by Key, so the order here must match that enum.
constexpr std::array<SDL_Scancode, 7> kKeyScancodes = {SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,
                                                       SDL_SCANCODE_DOWN,  SDL_SCANCODE_SPACE,  SDL_SCANCODE_ESCAPE,
                                                       SDL_SCANCODE_F1};

// A key event as the keyboard would give it.
SDL_Event KeyEvent(SDL_Scancode scancode, bool down) {
  // Fields not set below stay zero, so the event carries no modifiers and isn't marked as a
  // repeat.
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return event;
}

// A stick axis past its dead zone as -1 .. 1, else 0.
double StickFraction(int value) {
  const int magnitude = std::abs(value);
  if (magnitude <= GamepadMapper::kStickDeadZone) return 0.0;
  // Measured from the edge of the dead zone, so speed starts at zero there instead of jumping:
  // 20000 gives 12000 / 24767, about 0.48. An axis can reach -32768, which comes out just above 1,
  // hence the min below.
  const double past = static_cast<double>(magnitude - GamepadMapper::kStickDeadZone) / (32767 - GamepadMapper::kStickDeadZone);
  return std::copysign(std::min(past, 1.0), static_cast<double>(value));
}

}  // namespace

GamepadMapper::~GamepadMapper() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

bool GamepadMapper::IsGamepadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return true;
    default:
      return false;
  }
}

void GamepadMapper::Take(const SDL_Event& event, std::vector<SDL_Event>& out) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad SDL puts a device index in which; for a removed one it is the instance
      // id. That is why Open and Close take different types.
      Open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which, out);
      break;
    case SDL_CONTROLLERAXISMOTION:
      TakeAxis(event.caxis, out);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      TakeButton(event.cbutton, out);
      break;
    default:
      break;
  }
}

void GamepadMapper::Hold(Key key, Control control, bool held, std::vector<SDL_Event>& out) {
  uint32_t& holders = holders_[key];
  const bool wasHeld = holders != 0;
  const uint32_t bit = 1u << control;
  holders = held ? (holders | bit) : (holders & ~bit);
  const bool isHeld = holders != 0;
  // Only a change between no holder and some holder makes an event. With the stick left (bit 0)
  // and then d-pad left (bit 2) the set goes 1, 5, 4, 0 as they are pressed and released: one key
  // down at the start, one key up at the end.
  if (isHeld != wasHeld) out.push_back(KeyEvent(kKeyScancodes[key], isHeld));
}

void GamepadMapper::TakeAxis(const SDL_ControllerAxisEvent& axis, std::vector<SDL_Event>& out) {
  switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      stickX_ = axis.value;
      Hold(KeyLeft, StickLeft, axis.value < -kKeyThreshold, out);
      Hold(KeyRight, StickRight, axis.value > kKeyThreshold, out);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      // The vertical axis holds no key, since Up and Down come from the triggers; it only moves
      // the cursor in Tick.
      stickY_ = axis.value;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      Hold(KeyUp, TriggerRight, axis.value > kTriggerThreshold, out);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      Hold(KeyDown, TriggerLeft, axis.value > kTriggerThreshold, out);
      break;
    default:
      break;
  }
}

void GamepadMapper::TakeButton(const SDL_ControllerButtonEvent& button, std::vector<SDL_Event>& out) {
  const bool down = button.state == SDL_PRESSED;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_A:
      Hold(KeySpace, ButtonA, down, out);
      // Unlike the keys, the click doesn't go through Hold, so clickHeld_ filters out repeated
      // states here.
      if (down != clickHeld_) Click(down, out);
      clickHeld_ = down;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      Hold(KeyEscape, ButtonB, down, out);
      break;
    case SDL_CONTROLLER_BUTTON_START:
      Hold(KeyEscape, ButtonStart, down, out);
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      Hold(KeyF1, ButtonBack, down, out);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      dpad_[2] = down;
      Hold(KeyLeft, PadLeft, down, out);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      dpad_[3] = down;
      Hold(KeyRight, PadRight, down, out);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      dpad_[0] = down;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      dpad_[1] = down;
      break;
    default:
      break;
  }
}

void GamepadMapper::Click(bool down, std::vector<SDL_Event>& out) const {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.timestamp = SDL_GetTicks();
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  // The stored cursor is in game pixels while mouse events carry window coordinates.
  TheGameView().ToWindow(cursorX_, cursorY_, event.button.x, event.button.y);
  out.push_back(event);
}

void GamepadMapper::Tick(uint32_t nowMs, int cursorX, int cursorY, std::vector<SDL_Event>& out) {
  cursorX_ = cursorX;
  cursorY_ = cursorY;
  // The first call has no earlier time and moves nothing. Unsigned subtraction stays right when
  // the millisecond counter wraps, and the 100 ms cap keeps a long pause from throwing the cursor
  // more than 60 pixels.
  const uint32_t elapsedMs = ticked_ ? std::min<uint32_t>(nowMs - lastTickMs_, 100) : 0;
  lastTickMs_ = nowMs;
  ticked_ = true;
  double dx = StickFraction(stickX_) + (dpad_[3] ? 1.0 : 0.0) - (dpad_[2] ? 1.0 : 0.0);
  double dy = StickFraction(stickY_) + (dpad_[1] ? 1.0 : 0.0) - (dpad_[0] ? 1.0 : 0.0);
  if (dx == 0.0 && dy == 0.0) {
    // At rest the leftover fraction is dropped, so it can't add to a later, unrelated movement.
    carryX_ = carryY_ = 0.0;
    return;
  }
  const double pixels = kCursorSpeed * elapsedMs / 1000.0;
  // Stick and d-pad together still give at most full speed. At full speed a 16 ms tick adds 9.6
  // pixels: the cursor steps 9 and 0.6 is carried, so the next tick reaches 10.2 and steps 10.
  carryX_ += std::clamp(dx, -1.0, 1.0) * pixels;
  carryY_ += std::clamp(dy, -1.0, 1.0) * pixels;
  const int stepX = static_cast<int>(carryX_);
  const int stepY = static_cast<int>(carryY_);
  if (stepX == 0 && stepY == 0) return;
  carryX_ -= stepX;
  carryY_ -= stepY;
  cursorX_ = cursorX + stepX;
  cursorY_ = cursorY + stepY;
  int fromX = cursorX, fromY = cursorY;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.timestamp = SDL_GetTicks();
  event.motion.state = clickHeld_ ? SDL_BUTTON_LMASK : 0;
  TheGameView().ToWindow(cursorX_, cursorY_, event.motion.x, event.motion.y);
  // ToWindow takes its inputs by value, so the same variables can serve as outputs. The relative
  // motion is then a difference of window positions, matching x and y.
  TheGameView().ToWindow(fromX, fromY, fromX, fromY);
  event.motion.xrel = event.motion.x - fromX;
  event.motion.yrel = event.motion.y - fromY;
  out.push_back(event);
}

void GamepadMapper::Open(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad == nullptr) return;
  // The instance id identifies the open pad, whereas device indices can shift as pads come and go.
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  for (SDL_GameController* open : pads_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == instance) {
      SDL_GameControllerClose(pad);  // opened already: SDL counted a second reference
      return;
    }
  }
  pads_.push_back(pad);
}

void GamepadMapper::Close(SDL_JoystickID instance, std::vector<SDL_Event>& out) {
  const auto gone = std::ranges::find_if(pads_, [&](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instance;
  });
  if (gone == pads_.end()) return;
  SDL_GameControllerClose(*gone);
  pads_.erase(gone);
  // Whatever the pad held is let go, as if every control had come back to rest.
  std::vector<SDL_GameController*> others = std::move(pads_);
  // A moved-from vector has no promised contents, and Reset closes whatever is in pads_. Emptying
  // it keeps the other pads open while all held keys are let go.
  pads_.clear();
  Reset(out);
  pads_ = std::move(others);
}

void GamepadMapper::Reset(std::vector<SDL_Event>& out) {
  for (size_t key = 0; key < holders_.size(); ++key) {
    if (holders_[key] != 0) out.push_back(KeyEvent(kKeyScancodes[key], false));
    holders_[key] = 0;
  }
  // The release is built before the state is cleared, at the last cursor position, so the game
  // sees an end to each press it was given.
  if (clickHeld_) Click(false, out);
  clickHeld_ = false;
  stickX_ = stickY_ = 0;
  dpad_ = {};
  carryX_ = carryY_ = 0.0;
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

GamepadMapper& TheGamepads() {
  static GamepadMapper mapper;
  return mapper;
}

}  // namespace platform
