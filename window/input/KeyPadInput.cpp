/*
 * Turns SDL keyboard and gamepad events into the engine's named keys, the Horizontal and Vertical
 * axes, and button presses. handleEvent() sorts the events; key() filters out unchanged states,
 * and feedAxes() mixes the held keys with the last stick and trigger values. Keys share one held_
 * map whatever device they come from, and it has to be updated before the axes are fed.
 */
#include "window/input/KeyPadInput.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace ls::window {
namespace {

const Registrar<EventHandler> kKeyPad("keys and gamepad", HandlerOrder::kGameInput + 10,
                                      [](GameWindow& w) { return std::make_unique<KeyPadInput>(w); });

constexpr float kDeadZone = 0.2f;

// Readings under 0.2 count as rest and the others keep their size: 3000 gives 0, 16384 gives about
// 0.5. SDL's lowest value, -32768, lands just past -1, hence the clamp.
float stickValue(Sint16 v) {
  float f = static_cast<float>(v) / 32767.0f;
  return std::abs(f) < kDeadZone ? 0 : std::clamp(f, -1.0f, 1.0f);
}

}  // namespace

KeyPadInput::KeyPadInput(GameWindow& window) : window_(window) {
  padSupport_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!padSupport_) window_.engine().log().warningf("input: no gamepad support: {}", SDL_GetError());
}

KeyPadInput::~KeyPadInput() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (padSupport_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string KeyPadInput::keyName(int k) {
  // SDL's letter and digit codes run in sequence, so an offset gives the name: SDLK_c becomes "C",
  // SDLK_7 becomes "Alpha7".
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return "Alpha" + std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  switch (k) {
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Return";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "Escape";  // a phone's back button
    case SDLK_UP: return "UpArrow";
    case SDLK_DOWN: return "DownArrow";
    case SDLK_LEFT: return "LeftArrow";
    case SDLK_RIGHT: return "RightArrow";
    case SDLK_TAB: return "Tab";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_BACKSPACE: return "Backspace";
    default: return "";
  }
}

void KeyPadInput::key(const std::string& name, bool down) {
  // A name not seen yet starts as false, so a release with no press before it is dropped, as is a
  // second press.
  if (held_[name] == down) return;
  held_[name] = down;
  window_.engine().input().feed(InputEvent::key(name, down));
}

void KeyPadInput::feedAxes() {
  auto on = [&](const char* k) { return held_[k] ? 1.0f : 0.0f; };
  // Two keys for one direction count once, and opposite ones cancel: D with RightArrow gives 1, D
  // with A gives 0.
  float kx = std::max(on("D"), on("RightArrow")) - std::max(on("A"), on("LeftArrow"));
  float ky = std::max(on("W"), on("UpArrow")) - std::max(on("S"), on("DownArrow"));
  // SDL's stick is negative upwards, hence the sign. The triggers count only while the stick is
  // centred: gas 1 and brake 0.25 give 0.75.
  float padY = stickY_ != 0 ? -stickY_ : gas_ - brake_;
  Input& in = window_.engine().input();
  in.feed(InputEvent::axis("Horizontal", std::clamp(kx + stickX_, -1.0f, 1.0f)));
  in.feed(InputEvent::axis("Vertical", std::clamp(ky + padY, -1.0f, 1.0f)));
}

// Presses the first button of that name that can be pressed, passing over blocked ones; the result
// lets a caller try another name.
bool KeyPadInput::pressNamed(const char* name) {
  for (Button* b : window_.engine().findObjectsOfType<Button>())
    if (b->gameObject().name() == name && b->canBePressed()) {
      window_.engine().input().feed(InputEvent::press(b->gameObject().path()));
      return true;
    }
  return false;
}

// The selected object wins if it is a button that can be pressed; otherwise ActionButton is tried.
void KeyPadInput::submit() {
  Engine& eng = window_.engine();
  if (EventSystem* es = EventSystem::current(eng))
    if (GameObject* sel = es->currentSelected())
      if (auto* b = sel->getComponent<Button>(); b && b->canBePressed()) {
        eng.input().feed(InputEvent::press(sel->path()));
        return;
      }
  pressNamed("ActionButton");
}

bool KeyPadInput::handleEvent(const SDL_Event& e, GameWindow&) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string name = keyName(e.key.keysym.sym);
      if (name.empty()) return false;
      bool down = e.type == SDL_KEYDOWN;
      // Without this, holding Space would submit again on each repeat, since submit() does not
      // look at held_.
      if (down && e.key.repeat) return true;
      key(name, down);
      if (name == "W" || name == "A" || name == "S" || name == "D" || name.ends_with("Arrow")) feedAxes();
      if (down && (name == "Space" || name == "Return")) {
        focusVisible_ = true;
        submit();
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        if (pad_) window_.engine().log().infof("input: gamepad [{}]", SDL_GameControllerName(pad_));
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal, which holds the instance id, not the device index it held on arrival, so it is
      // compared with the open pad's own id.
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // A pad unplugged with its stick pushed would otherwise leave the axes stuck at the last
        // value.
        stickX_ = stickY_ = gas_ = brake_ = 0;
        feedAxes();
      }
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      float v = stickValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stickX_ = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: gas_ = std::max(0.0f, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: brake_ = std::max(0.0f, v); break;
        default: return true;
      }
      feedAxes();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      focusVisible_ = true;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          key("JoystickButton0", down);
          if (down) submit();
          break;
        case SDL_CONTROLLER_BUTTON_B:
          key("JoystickButton1", down);
          key("Escape", down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          key("JoystickButton7", down);
          // Resume is tried first and PauseButton only if that press fails, so Start works both
          // ways.
          if (down && !pressNamed("Resume")) pressNamed("PauseButton");
          break;
        // The d-pad feeds named keys only; feedAxes() does not read them.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key("DPadUp", down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key("DPadDown", down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key("DPadLeft", down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key("DPadRight", down); break;
        case SDL_CONTROLLER_BUTTON_Y: key("F", down); break;  // in and out of the car
        default: break;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace ls::window
