#!/bin/sh
# Run a window test binary on the display there is, or on a virtual one (xvfb-run) when there is
# none; without either the tests find no display and skip themselves with a message. The virtual
# display's number starts from one of our own, so suites started side by side do not race for :99,
# and it does not reset when a test closes its window (a reset refuses the next test's connection).
if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -n $((100 + $$ % 3000)) -s "-screen 0 1920x1080x24 -noreset" "$@"
fi
exec "$@"
