// The platform tests' HTTP server, built into the quiz tests too (each test folder is its own
// binary) for the dynamic question source.
#include "tests/platform/TestHttpServer.cpp"  // NOLINT(bugprone-suspicious-include)
