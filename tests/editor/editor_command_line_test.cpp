// The editor's command line: --help and --version answer and end; anything else is a usage error.
#include "editor/editor_command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "version/project_version.h"

namespace {

// The program's name is put in slot 0, where argv keeps it, so a test lists only the words typed
// after it. The vector is taken by value, so the insertion touches no caller's list.
std::optional<EditorCommandLineAnswer> Answer(std::vector<const char*> words) {
  words.insert(words.begin(), "quorvane");
  return AnswerEditorCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(EditorCommandLine, NoWordsOpenTheWindow) { EXPECT_FALSE(Answer({}).has_value()); }

TEST(EditorCommandLine, HelpAndVersionPrintAndEnd) {
  for (const char* help : {"--help", "-h"}) {
    const auto a = Answer({help});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 0);
    EXPECT_TRUE(a->out.starts_with("Usage: quorvane [--help | --version]\n")) << a->out;
    // Every option in the table must show up in the help. The two spaces on either side tie the
    // match to a column of its own, so a name that only occurs within a sentence does not count.
    for (const EditorOption& o : kEditorOptions)
      EXPECT_NE(a->out.find(std::string("  ") + o.names + "  "), std::string::npos) << o.names;
    EXPECT_NE(a->out.find("man quorvane"), std::string::npos);
    EXPECT_EQ(a->err, "");
  }
  const auto version = Answer({"--version"});
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 0);
  // Only the first line is compared, so more text may follow the version number.
  EXPECT_EQ(version->out.substr(0, version->out.find('\n')),
            std::string("quorvane ") + QUORVANE_VERSION);
  EXPECT_EQ(version->err, "");
}

// A usage error gives status 2, leaves the output empty and writes two lines to the error text:
// the one in the table, then the hint shared by all cases.
TEST(EditorCommandLine, AnyOtherWordIsAUsageError) {
  const struct {
    std::vector<const char*> words;
    const char* first;
  } cases[] = {
      {{"--bogus"}, "quorvane: unknown option \"--bogus\"\n"},
      {{"-x"}, "quorvane: unknown option \"-x\"\n"},
      {{"--version", "now"}, "quorvane: --version takes nothing after it\n"},
      {{"--help", "--version"}, "quorvane: --help takes nothing after it\n"},
      {{"path.dat"},
       "quorvane: unexpected argument \"path.dat\": the editor's scene is obs.dat and path.dat "
       "of the folder it starts in\n"},
  };
  for (const auto& c : cases) {
    const auto a = Answer(c.words);
    ASSERT_TRUE(a) << c.first;
    EXPECT_EQ(a->status, 2);
    EXPECT_EQ(a->out, "");
    EXPECT_EQ(a->err, std::string(c.first) + "Try 'quorvane --help' for more information.\n");
  }
}

}  // namespace
