#include "app/WindowFrontEnd.h"

namespace ls::app {
namespace {
// A function-local static: the window's registration may run before this file's statics.
WindowFrontEnd& slot() {
  static WindowFrontEnd fn = nullptr;
  return fn;
}
}  // namespace

void setWindowFrontEnd(WindowFrontEnd frontEnd) { slot() = frontEnd; }
WindowFrontEnd windowFrontEnd() { return slot(); }

}  // namespace ls::app
