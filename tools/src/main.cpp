// quorvane-cli: the editor's companion tool. See RunCli for the commands.
#include <unistd.h>

#include <iostream>

#include "tools/cli.h"

int main(int argc, char** argv) {
  return RunCli(argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
