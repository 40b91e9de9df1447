/*
 * Hands the command line to runCommandLine and returns its exit code.
 */
#include "app/Commands.h"

int main(int argc, char** argv) { return ls::app::runCommandLine(argc, argv); }
