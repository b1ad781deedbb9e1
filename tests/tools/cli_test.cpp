// The command line as a whole: help, usage errors and their status.
#include "tool_test_support.h"
#include "version/project_version.h"

namespace {

using CommandLine = ToolTest;

// --help goes with no other argument here. Run bare, render, replay and import are usage errors
// with status 2 in the next test, so status 0 shows that help is answered before required options
// are checked. Help belongs on standard output, where it can be piped, so standard error must stay
// empty.
TEST_F(CommandLine, EveryCommandHasHelpOnStandardOutput) {
  for (const char* command :
       {"info", "route", "replay", "render", "generate", "export", "import"}) {
    const ToolResult r = Run({command, "--help"});
    EXPECT_EQ(r.status, 0) << command << "\n" << r;
    EXPECT_NE(r.out.find("Usage:"), std::string::npos) << command << "\n" << r;
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
    EXPECT_EQ(r.err, "") << command;
  }
  const ToolResult all = Run({"--help"});
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("generate"), std::string::npos) << all;
}

TEST_F(CommandLine, UsageErrorsEndWithStatus2AndTouchNothing) {
  // The graph exists so that the route cases fail for their arguments and not for a missing file.
  // A missing file or an unknown waypoint ends with status 1, so a case that got as far as the
  // data would not give 2.
  WriteBytes(Path("path.dat"), Hex("01000000 07000000 0000c842 00000000 00004842 00000000"));
  // Several values lie just past a limit: 2147483648 is one more than the largest signed 32-bit
  // number, 18446744073709551616 is 2 to the 64th, 4097 is over the 4096 allowed for a side, and
  // 10001 is over the 10000 waypoints. Others are numbers in a form that is refused: 7.0, 0x7 and
  // 0x10. The last rows give an empty file name to options and to positional arguments.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info", "--colour"},
      {"info", "extra"},
      {"route", "--graph", "path.dat", "--from", "7"},
      {"route", "--graph", "path.dat", "--to", "7"},
      {"route", "--from", "7", "--to", "7"},
      {"route", "--graph", "path.dat", "--from", "seven", "--to", "7"},
      {"route", "--graph", "path.dat", "--from", "7.0", "--to", "7"},
      {"route", "--graph", "path.dat", "--from", "0x7", "--to", "7"},
      {"route", "--graph", "path.dat", "--from", "2147483648", "--to", "7"},
      {"route", "--graph", "path.dat", "--from", "7", "--to", "7", "--repeat", "0"},
      {"route", "--graph", "path.dat", "--from", "7", "--to", "7", "--repeat", "-3"},
      {"replay"},
      {"render", "-o", "x.png", "--from", "7"},
      {"render", "-o", "x.png", "--to", "7"},
      {"render", "-o", "x.png", "--no-shorten"},
      {"render", "-o", "x.png", "--size", "0x10"},
      {"render", "-o", "x.png", "--size", "100"},
      {"render", "-o", "x.png", "--size", "4097x10"},
      {"render"},
      {"generate", "--waypoints", "3", "--obstacles", "1"},
      {"generate", "--waypoints", "3", "--obstacles", "1", "--seed", "-1"},
      {"generate", "--waypoints", "-3", "--obstacles", "1", "--seed", "1"},
      {"generate", "--waypoints", "3", "--obstacles", "1", "--seed", "18446744073709551616"},
      {"generate", "--waypoints", "10001", "--obstacles", "1", "--seed", "1"},
      {"generate", "--waypoints", "3", "--obstacles", "100001", "--seed", "1"},
      {"import"},
      {"info", "--graph", ""},
      {"info", "--obstacles", ""},
      {"route", "--graph", "", "--from", "7", "--to", "7"},
      {"render", "--graph", "", "-o", "x.png"},
      {"render", "-o", ""},
      {"replay", ""},
      {"export", "--obstacles", ""},
      {"import", ""},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 2) << line << "\n" << r;
    EXPECT_TRUE(r.err.starts_with("quorvane-cli: ")) << line << "\n" << r;
    EXPECT_EQ(r.out, "") << line;
  }
  // Checked once after the loop: the cases share one folder, so an x.png or a temporary file left
  // by one of them shows up here beside path.dat.
  EXPECT_EQ(Names(), (std::vector<std::string>{"path.dat"}));
}

// What is wrong is named: an unknown word by itself, an empty file name by its option.
TEST_F(CommandLine, UsageErrorsNameWhatIsWrong) {
  // The texts fix which error wins and how it is worded. With frobnicate --json the unknown word
  // is reported and not the option after it. An option given in short form is named by its long
  // one, so -o gives --output, and the positional argument of import is named file.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"frobnicate"}, "quorvane-cli: unknown command \"frobnicate\"; see --help for the commands\n"},
      {{"frobnicate", "--json"},
       "quorvane-cli: unknown command \"frobnicate\"; see --help for the commands\n"},
      {{"--frob"}, "quorvane-cli: unknown option \"--frob\"; see --help for the commands\n"},
      {{}, "quorvane-cli: no command given; see --help for the commands\n"},
      {{"info", "--graph", ""}, "quorvane-cli: --graph: the file name is empty\n"},
      {{"render", "-o", ""}, "quorvane-cli: --output: the file name is empty\n"},
      {{"import", ""}, "quorvane-cli: file: the file name is empty\n"},
      // An unknown option is the error, not the required option the parse found missing.
      {{"route", "--bogus"}, "quorvane-cli: unknown option \"--bogus\" for route\n"},
      {{"route", "--graph", "path.dat", "--from", "1", "--to", "2", "--bogus"},
       "quorvane-cli: unknown option \"--bogus\" for route\n"},
      {{"study", "merge", "--graph", "a.dat"}, "quorvane-cli: unknown option \"--graph\" for study merge\n"},
      {{"info", "extra"}, "quorvane-cli: unexpected argument \"extra\" for info\n"},
      {{"route", "--graph", "path.dat", "--from", "1"}, "quorvane-cli: --to is required\n"},
  };
  for (const auto& c : cases) {
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << r;
    // Compares the first line with its line break and leaves what follows, such as the hint to try
    // --help, unchecked. With no line break in err, find returns npos, npos + 1 wraps to 0 and the
    // empty string left matches no expected text, so the case fails.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << r;
  }
}

TEST_F(CommandLine, NumbersAreReadAsDecimalsOnceAndSizesEitherWay) {
  // Two waypoints, ids 8 and 10; 010 names 10, never the octal 8.
  WriteBytes(Path("path.dat"), Hex("02000000"
                                   "08000000 0000c842 00000000 00004842 00000000"
                                   "0a000000 00004843 00000000 00004842 00000000"));
  // --to=-0 is accepted as the number 0 and fails later, at the lookup, hence status 1 and not the
  // 2 of a malformed number. This run cannot tell whether 010 was read as 10 or 8, as the graph
  // has both; the next run's first line, from 10 to 8, does.
  const ToolResult octal = Run({"route", "--graph", "path.dat", "--from", "010", "--to=-0"});
  EXPECT_EQ(octal.status, 1) << octal;
  EXPECT_EQ(octal.err, "quorvane-cli: path.dat has no waypoint with file id 0\n");
  const ToolResult found = Run({"route", "--graph", "path.dat", "--from", "010", "--to", "8"});
  EXPECT_EQ(found.status, 0) << found;
  EXPECT_EQ(found.out.substr(0, found.out.find('\n')), "route from 10 to 8: none, 0 steps");

  const ToolResult size = Run({"render", "--graph", "path.dat", "--size", "3X2", "-o", "x.png", "--json"});
  EXPECT_EQ(size.status, 0) << size;
  EXPECT_EQ(ParseJson(size.out)["width"], 3);
  EXPECT_EQ(ParseJson(size.out)["height"], 2);
  // 3x2x1 begins with a valid size, so refusing it shows that the whole text has to match and
  // nothing is dropped from its end.
  const ToolResult bad = Run({"render", "--size", "3x2x1", "-o", "y.png"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "quorvane-cli: --size: \"3x2x1\" is not WxH with each side from 1 to 4096\n"
            "Try 'quorvane-cli render --help' for more information.\n");
}

TEST_F(CommandLine, VersionIsTheProjectsWithTheBuildsCommit) {
  const ToolResult r = Run({"--version"});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "");
  const std::string first = r.out.substr(0, r.out.find('\n'));
  EXPECT_EQ(first, std::string("quorvane-cli ") + QUORVANE_VERSION);
  // The tests are built from a checkout: the commit follows, 40 hex digits.
  const std::string rest = r.out.substr(first.size() + 1);
  // This has to stop the test on failure, since the next line cuts at 18, the length of "built
  // from commit " with its final space; on a shorter text substr would throw.
  ASSERT_TRUE(rest.starts_with("built from commit ")) << r;
  const std::string commit = rest.substr(18, 40);
  EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << commit;
  // Needed beside the digit check: substr(18, 40) returns fewer characters when the output is
  // short, and an empty string has no wrong digit in it.
  EXPECT_EQ(commit.size(), 40u);
}

// Help names each value by what it is: numbers, ids, sizes, folders, files by their kind.
TEST_F(CommandLine, HelpNamesNumbersFoldersAndFilesAsSuch) {
  const struct {
    std::vector<std::string> command;
    std::vector<std::string> shown;
  } cases[] = {
      {{"study"},
       {"--plots DIR", "--threads N", "--sample N", "--seed S", "--shard K/N", "--db FILE.sqlite",
        "--scen FILE.scen", "--map FILE.map", "--cell N", "--csv FILE.csv", "--pairs all ",
        "--plot-format png|svg|pdf"}},
      {{"trace"}, {"--frames DIR", "--gif FILE.gif", "--delay MS", "--from ID", "--size WxH"}},
      {{"generate"}, {"--in DIR", "--waypoints N", "--seed S"}},
      {{"import"}, {"--in DIR", "FILE.json"}},
      {{"replay"}, {"--in DIR", "--png FILE.png"}},
      {{"heatmap"}, {"--kind detour|unseen|usage", "--to ID", "--db FILE.sqlite", "--json",
                     "--links all|faint|none"}},
      {{"render"}, {"-o,--output FILE.png", "--links all|faint|none"}},
      {{"study", "report"}, {"FILE.sqlite", "-o,--output DIR"}},
      {{"import-map"}, {"--in DIR", "--waypoints corners|grid:K|none", "FILE.map"}},
      {{"study", "merge"}, {"FILE.sqlite", "-o,--output FILE.sqlite"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.command;
    args.push_back("--help");
    const ToolResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r;
    for (const std::string& shown : c.shown)
      EXPECT_NE(r.out.find(shown), std::string::npos) << c.command[0] << ": " << shown;
    // TEXT would name a value without saying what kind it is. Looking for it in the whole help
    // also covers options that the shown list leaves out.
    EXPECT_EQ(r.out.find("TEXT"), std::string::npos) << r.out;
  }
}

}  // namespace
