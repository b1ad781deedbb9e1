// The layer's main: lets the program answer its command line, or starts the SDL2 back end, runs
// the program's WinMain and stops the back end.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/entry_point.h"
#include "platform/sdl_backend.h"

int main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "quorvane";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;

  // --help and --version need no display.
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }

  SdlBackend backend;
  std::string error;
  if (!backend.Start(&error)) {
    std::fprintf(stderr, "%s: cannot open a window: no display (%s)\n", program, error.c_str());
    return 1;
  }
  InstallBackend(&backend);
  int result = WinMain(ProgramInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
  // A program that ends because it could not make its window has failed, whatever it returns.
  bool noWindow = NoWindowCouldBeCreated();
  InstallBackend(nullptr);
  backend.Stop();
  if (noWindow && result == 0) {
    std::fprintf(stderr, "%s: the window could not be created\n", program);
    return 1;
  }
  return result;
}
