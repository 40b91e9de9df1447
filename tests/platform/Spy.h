#pragma once
// Spy components for engine tests: they record which hooks ran, in order, into one shared journal.

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace ls::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every lifecycle hook as "<object>.<hook>".
class Spy : public Component {
 public:
  void onWake() override { note("wake"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void note(const std::string& what) { journal().push_back(gameObject().name() + "." + what); }
};

// A registered spy that scene files, bindings, messages and scheduled calls can name.
class SpyTarget : public Component {
 public:
  static void reflect(TypeBuilder<SpyTarget>& t);
  int count = 0;
  float speed = 1;
  std::string label;
  Ref<GameObject> other;
  void Ping() { journal().push_back(gameObject().name() + ".Ping"); ++count; }
  void PingAgain() {  // and again with no delay: a call that keeps scheduling itself
    Ping();
    schedule("PingAgain", 0);
  }
  void Add(int n) { journal().push_back(gameObject().name() + ".Add " + std::to_string(n)); count += n; }
  Routine Wait2() {
    journal().push_back(gameObject().name() + ".Wait2 begin");
    co_await wait(2);
    journal().push_back(gameObject().name() + ".Wait2 end");
  }
};

}  // namespace ls::test
