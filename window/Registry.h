#pragma once
// The window's extensions register from static initialisers in their own files (the canvas layer,
// the input handlers, the reload overlay), so adding one touches nothing in the window: each
// registration is a name, an order and a factory the window calls once when it opens.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls::window {

class GameWindow;

template <class T>
struct Registration {
  std::string name;
  int order = 0;  // lower first: drawn first (layers), asked first (event handlers), run first (hooks)
  std::function<std::unique_ptr<T>(GameWindow&)> make;
};

template <class T>
std::vector<Registration<T>>& registrations() {
  static std::vector<Registration<T>> all;  // function-local: safe from any static initialiser
  return all;
}

// Put an extension of kind T (OverlayLayer, EventHandler, FrameHook) into every window opened.
template <class T>
struct Registrar {
  Registrar(std::string name, int order, std::function<std::unique_ptr<T>(GameWindow&)> make) {
    registrations<T>().push_back({std::move(name), order, std::move(make)});
  }
};

}  // namespace ls::window
