// Command-line values: a bad value is refused with one line saying what was expected and what
// was given, and exit status 2; good values at the edges are taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/boltdrift/game_options.h"
#include "tests/support/temp_folder.h"

namespace {

// What one parse left behind. exitCode starts at -1, a value neither test expects, so a 0 or 2
// found later was written by the parser.
struct Parsed {
  std::optional<boltdrift::GameOptions> options;
  int exitCode = -1;
  std::string err;
};

// Runs the parser on `args` as if typed after the program name. The list is taken by value because
// the name is inserted at its front and the parser gets writable pointers into its strings.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "boltdrift");
  std::vector<char*> argv;
  // The pointers are collected only after the insertion, which may move the strings, and stay
  // valid because `args` lives until the function returns.
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  // The capture surrounds just the parser call. It has to be ended by GetCapturedStderr before the
  // next Parse, since googletest allows one stderr capture at a time.
  testing::internal::CaptureStderr();
  p.options = boltdrift::ParseGameOptions(static_cast<int>(argv.size()), argv.data(), p.exitCode);
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

}  // namespace

// Gives the parser one bad option at a time and checks for no options, exit code 2 and a single
// line of error text.
TEST(GameOptions, BadValuesAreOneLineAndStatusTwo) {
  bolt_test::TempFolder dir;
  const std::string folder = dir.Path().string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // `line` is searched for as a part of the message, so later cases for an option give only the
  // ending that quotes the value. Many values sit one step outside a limit: 2147483648 is one
  // above the largest 32-bit int, and 63 and 16385 lie either side of 64 to 16384. The seed -1
  // must be refused, not wrapped round to the largest unsigned value.
  const Case cases[] = {
      {{"--frames", "abc"}, "--frames: expected a whole number ≥ 1, got 'abc'"},
      {{"--frames", "-1"}, "--frames: expected a whole number ≥ 1, got '-1'"},
      {{"--frames", "0"}, "--frames: expected a whole number ≥ 1, got '0'"},
      {{"--frames", "1.5"}, "--frames: expected a whole number ≥ 1, got '1.5'"},
      {{"--frames", "99999999999999999999"}, "--frames: expected a whole number ≥ 1, got '99999999999999999999'"},
      {{"--seconds", "nan"}, "--seconds: expected a number > 0, got 'nan'"},
      {{"--seconds", "inf"}, "--seconds: expected a number > 0, got 'inf'"},
      {{"--seconds", "0"}, "--seconds: expected a number > 0, got '0'"},
      {{"--seconds", "x"}, "--seconds: expected a number > 0, got 'x'"},
      {{"--levels", "0"}, "--levels: expected a whole number from 1 to 2147483647, got '0'"},
      {{"--levels", "2147483648"}, "--levels: expected a whole number from 1 to 2147483647, got '2147483648'"},
      {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--script", folder}, "--script: expected a file, not a folder, got '" + folder + "'"},
      {{"--script", folder + "/none.script"}, "--script: no such file, got '" + folder + "/none.script'"},
      {{"--record", folder}, "--record: expected a file, not a folder, got '" + folder + "'"},
      {{"--record", folder + "/no/such/dir/run.script"}, "--record: its folder does not exist"},
      {{"--screenshot", folder}, "--screenshot: expected a file, not a folder"},
      {{"--collector", "http://"}, "--collector: expected an http:// or https:// address with a host and a port from 1 to 65535, got 'http://'"},
      {{"--collector", "http://127.0.0.1:99999"}, "got 'http://127.0.0.1:99999'"},
      {{"--collector", "http://127.0.0.1:0"}, "got 'http://127.0.0.1:0'"},
      {{"--collector", "http://host:"}, "got 'http://host:'"},
      {{"--collector", "http://:8787"}, "got 'http://:8787'"},
      {{"--collector", "file:///etc/passwd"}, "got 'file:///etc/passwd'"},
      {{"--collector", "http://a b"}, "got 'http://a b'"},
      {{"--window-size", "540"}, "--window-size: expected WIDTHxHEIGHT in pixels, each from 64 to 16384 (e.g. 540x1170), got '540'"},
      {{"--window-size", "63x1170"}, "got '63x1170'"},
      {{"--window-size", "540x16385"}, "got '540x16385'"},
      {{"--window-size", "-540x1170"}, "got '-540x1170'"},
      {{"--window-size", "540x+1170"}, "got '540x+1170'"},
      {{"--window-size", "540x1170x2"}, "got '540x1170x2'"},
      {{"--window-size", "x1170"}, "got 'x1170'"},
      {{"--window-size", "540X1170"}, "got '540X1170'"},
  };
  for (const Case& c : cases) {
    // Reads two entries, so a case added to the table needs both an option and a value.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.exitCode, 2);
    EXPECT_NE(p.err.find(c.line), std::string::npos) << p.err;
    // The message must end in a newline and contain no other, so usage text printed after it would
    // fail the case.
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  }
}

TEST(GameOptions, GoodValuesAtTheEdgesAreTaken) {
  bolt_test::TempFolder dir;
  const std::string script = (dir.Path() / "run.script").string();
  // The script has to exist before parsing, as a missing one is refused. The recording below needs
  // only its folder, so out.script is never created here.
  std::ofstream(script) << "0.5 down 1 1\n";
  // All the options go into one call, which also shows that they can be combined. The collector
  // address joins a bracketed IPv6 host, the highest port and a path.
  Parsed p = Parse({"--frames", "1", "--seconds", "0.001", "--levels", "2147483647", "--seed", "18446744073709551615",
                    "--script", script, "--record", (dir.Path() / "out.script").string(), "--collector",
                    "https://[::1]:65535/base"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.exitCode, 0);
  EXPECT_EQ(p.options->frames, 1);
  EXPECT_DOUBLE_EQ(*p.options->seconds, 0.001);
  EXPECT_EQ(p.options->levels, 2147483647);
  // The largest 64-bit value would be lost if the seed passed through a signed integer or a double
  // on its way.
  EXPECT_EQ(p.options->seed, UINT64_MAX);
  EXPECT_FALSE(p.options->windowSize) << "no size given: the default, fitted to the display";
  // 64x16384 tests the smallest width and the largest height at once. Both pairs have unequal
  // sides, so swapped width and height would show.
  for (const auto& [text, width, height] : {std::tuple{"64x16384", 64, 16384}, std::tuple{"540x1170", 540, 1170}}) {
    Parsed q = Parse({"--window-size", text});
    ASSERT_TRUE(q.options && q.options->windowSize) << text << ": " << q.err;
    EXPECT_EQ(q.options->windowSize->width, width);
    EXPECT_EQ(q.options->windowSize->height, height);
  }
  // Covers the lowest port, an address without a port, and a path with a query. Only acceptance is
  // checked, not how the address is split.
  for (const char* url : {"http://127.0.0.1:1", "http://localhost", "https://example.com/path?q=1"}) {
    Parsed q = Parse({"--collector", url});
    EXPECT_TRUE(q.options) << url << ": " << q.err;
  }
}
