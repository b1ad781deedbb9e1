// A command that runs out of memory ends with a message and status 1 and writes nothing. This
// program replaces the global allocation functions (tests/support/allocation_budget.cpp).

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/allocation_budget.h"
#include "tools/cli.h"
#include "tool_test_support.h"

namespace {

using OutOfMemory = ToolTest;

int RunInProcess(const std::vector<std::string>& args, std::string& err) {
  std::vector<const char*> argv = {"quorvane-cli"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, errors;
  const int status =
      RunCli(static_cast<int>(argv.size()), argv.data(), out, errors, /*stderrIsTerminal=*/false);
  err = errors.str();
  return status;
}

TEST_F(OutOfMemory, GenerateEndsWithStatus1AndWritesNothing) {
  const std::vector<std::string> args = {"generate", "--waypoints", "200", "--obstacles", "3",
                                         "--seed", "5", "--in", folder.string()};
  std::string err;
  ArmAllocationBudget(256 * 1024);
  const int status = RunInProcess(args, err);
  DisarmAllocationBudget();
  EXPECT_TRUE(AllocationBudgetRefused());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "quorvane-cli: out of memory: the command stopped and wrote nothing\n");
  EXPECT_TRUE(Names().empty());

  // With memory to spare the same command writes both files.
  EXPECT_EQ(RunInProcess(args, err), 0) << err;
  EXPECT_EQ(Names(), (std::vector<std::string>{"obs.dat", "path.dat"}));
}

}  // namespace
