// The layer's main in a browser: starts the web back end, runs the program's WinMain, stops the
// back end and tells the page how the program ended.

#include <cstdio>

#include "platform/backend.h"
#include "platform/entry_point.h"
#include "platform/web_backend.h"
#include "web_imports.h"

int main() {
  WebBackend backend;
  backend.Start();
  InstallBackend(&backend);
  char commandLine[] = "";
  int result = WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
  // A program that ends because it could not make its window has failed, whatever it returns.
  const bool noWindow = NoWindowCouldBeCreated();
  InstallBackend(nullptr);
  backend.Stop();
  if (noWindow && result == 0) {
    std::fprintf(stderr, "quorvane: the window could not be created\n");
    result = 1;
  }
  quorvane_web_ended(result);
  return result;
}
