// quorvane-cli: the editor's companion tool. See RunCli for the commands.
#include <unistd.h>

#include <iostream>

#include "files/file_io.h"
#include "tools/cli.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail, and the save undoes itself, instead of killing us.
  IgnoreFileSizeSignal();
  return RunCli(argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
