// Reading board files: a good file's content, each bad field refused with its one-line message,
// and every truncation of a good file refused cleanly.

#include <gtest/gtest.h>

#include "game/board/board.h"

namespace game::board {
namespace {

// Two pieces, one with an extra rest; an interior peg; one obstacle of each kind.
constexpr const char* kGood = R"({
  "size": [4, 5],
  "holes": [[0, 4], [3, 0], [2, 4], [1, 0]],
  "pegs": [[3, 2]],
  "pieces": [
    { "id": 1, "color": "DarkBlue", "cells": [[0, 1], [0, 2]], "screw": [0, 2], "gold": true },
    { "id": 0, "color": "Yellow", "cells": [[1, 2], [2, 2]], "screw": [1, 2], "marker": [1, 0],
      "rests": [ { "shift": [0, 2], "marker": [2, 4] } ] }
  ],
  "obstacles": [ { "kind": "static", "cell": [3, 4] }, { "kind": "dynamic", "cell": [1, 3] } ]
})";

// Parses kGood and compares it with the values written there. The ASSERT lines on sizes come
// before any indexing, so a short list stops the test instead of reading past its end.
TEST(BoardFormat, ReadsEveryField) {
  std::string error;
  // The text comes from memory; the path is just a label, which the tests below expect at the
  // front of each error message.
  auto b = ParseBoard(kGood, "boards/Good.json", &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->width, 4);
  EXPECT_EQ(b->height, 5);
  EXPECT_EQ(b->holes.size(), 4u);
  ASSERT_EQ(b->pegs.size(), 1u);
  EXPECT_EQ(b->pegs[0], (Cell{3, 2}));
  ASSERT_EQ(b->pieces.size(), 2u);
  const PieceSpec& p0 = b->pieces[0];
  // Pieces keep the order of the file and are not sorted by id: kGood lists id 1 first, so it is
  // pieces[0].
  EXPECT_EQ(p0.id, 1);
  EXPECT_EQ(p0.color, PieceColor::DarkBlue);
  EXPECT_TRUE(p0.gold);
  EXPECT_EQ(p0.screw, (Cell{0, 2}));
  // This piece gives no marker, which is accepted because it has no extra rests; the
  // RestsWithoutStartMarker case below shows the refusal otherwise.
  EXPECT_FALSE(p0.marker);
  const PieceSpec& p1 = b->pieces[1];
  // The second piece leaves out "gold", and a missing flag reads as false.
  EXPECT_FALSE(p1.gold);
  ASSERT_TRUE(p1.marker);
  EXPECT_EQ(*p1.marker, (Cell{1, 0}));
  // Holds the extra rests alone. The start position counts as rest 1 without being listed, so the
  // first entry here is rest 2.
  ASSERT_EQ(p1.rests.size(), 1u);
  // A shift is an offset from the start, not a cell: [0, 2] takes this piece from [1, 2] and [2,
  // 2] to [1, 4] and [2, 4], the last row of a board 5 high.
  EXPECT_EQ(p1.rests[0].shift, (Cell{0, 2}));
  EXPECT_EQ(p1.rests[0].marker, (Cell{2, 4}));
  ASSERT_EQ(b->obstacles.size(), 2u);
  // Obstacles also stay in file order, static first and then dynamic.
  EXPECT_EQ(b->obstacles[0].kind, ObstacleKind::Static);
  EXPECT_EQ(b->obstacles[1].kind, ObstacleKind::Dynamic);
  EXPECT_EQ(b->obstacles[1].cell, (Cell{1, 3}));
}

TEST(BoardFormat, ColourNamesRoundTrip) {
  // Casting each number from 0 up to kColorCount relies on the colour values being contiguous and
  // starting at 0. A new colour is covered here once the count includes it.
  for (int c = 0; c < kColorCount; ++c) {
    auto color = static_cast<PieceColor>(c);
    EXPECT_EQ(ParseColor(ColorName(color)), color);
  }
  // Names are matched with their case: "DarkBlue" is the accepted spelling.
  EXPECT_FALSE(ParseColor("darkblue"));
  EXPECT_FALSE(ParseColor(""));
}

// One broken board. The name becomes part of the gtest test name, so it must be unique and made of
// letters and digits; the error is the complete expected message, path included.
struct BadCase {
  const char* name;
  const char* text;
  const char* error;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Needs no state of its own; the base class supplies GetParam, which returns the case being run.
class BadBoard : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBoard, RefusedWithOneLineNamingTheField) {
  std::string error;
  EXPECT_FALSE(ParseBoard(GetParam().text, "boards/Bad.json", &error));
  // The whole message is compared, so any change to the parser's wording, or to the JSON library's
  // wording in the NotJson case, has to be made in the table too.
  EXPECT_EQ(error, GetParam().error);
  // Separate from the comparison above, which would still pass if a line break were put in both
  // the message and the table.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// One piece on a 3 x 3 board unless the case needs more; each case breaks one thing.
#define P0 R"({ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0] })"
// P0 is a macro because adjacent string literals join at compile time, so it can sit between two
// raw strings. The list positions in the messages count from 0, while rests count from 1 with the
// start as the first. HugeNumber is the largest unsigned 64-bit value and must be reported with
// its own digits, not wrapped to a negative number. RestOffBoard moves cell [0, 0] by [0, 3] to
// [0, 3], outside rows 0 to 2. IdGap has two pieces, so the ids must be 0 and 1, and 2 is refused.
// The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadBoard,
    ::testing::Values(
        BadCase{"NotJson", "{", "boards/Bad.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - unexpected end of input; expected string literal"},
        BadCase{"NotAnObject", "[]", "boards/Bad.json: board: expected an object, got array"},
        BadCase{"UnknownField", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(], "colour": 1})",
                "boards/Bad.json: colour: unknown field"},
        BadCase{"SizeMissing", R"({"holes": [], "pieces": [)" P0 "]}", "boards/Bad.json: size: missing"},
        BadCase{"WidthZero", R"({"size": [0, 3], "holes": [], "pieces": [)" P0 "]}", "boards/Bad.json: size[0]: 0 is outside 1..8"},
        BadCase{"HeightTooBig", R"({"size": [3, 11], "holes": [], "pieces": [)" P0 "]}", "boards/Bad.json: size[1]: 11 is outside 1..10"},
        BadCase{"HugeNumber", R"({"size": [18446744073709551615, 3], "holes": [], "pieces": [)" P0 "]}",
                "boards/Bad.json: size[0]: 18446744073709551615 is outside 1..8"},
        BadCase{"NegativeHuge", R"({"size": [-9223372036854775808, 3], "holes": [], "pieces": [)" P0 "]}",
                "boards/Bad.json: size[0]: -9223372036854775808 is outside 1..8"},
        BadCase{"FractionalSize", R"({"size": [2.5, 3], "holes": [], "pieces": [)" P0 "]}",
                "boards/Bad.json: size[0]: expected a whole number, got number"},
        BadCase{"SizeThreeNumbers", R"({"size": [3, 3, 3], "holes": [], "pieces": [)" P0 "]}", "boards/Bad.json: size: 3 entries, at most 2"},
        BadCase{"HoleOutside", R"({"size": [3, 3], "holes": [[1, 3]], "pieces": [)" P0 "]}", "boards/Bad.json: holes[0][1]: 3 is outside 0..2"},
        BadCase{"HoleNotACell", R"({"size": [3, 3], "holes": [[1]], "pieces": [)" P0 "]}", "boards/Bad.json: holes[0]: expected a cell [i, j]"},
        BadCase{"HoleTwice", R"({"size": [3, 3], "holes": [[1, 1], [2, 2], [1, 1]], "pieces": [)" P0 "]}", "boards/Bad.json: holes[2]: listed twice"},
        BadCase{"PegOnHole", R"({"size": [3, 3], "holes": [[1, 1]], "pegs": [[2, 2], [1, 1]], "pieces": [)" P0 "]}",
                "boards/Bad.json: pegs[1]: a hole is on this cell"},
        BadCase{"NoPieces", R"({"size": [3, 3], "holes": [], "pieces": []})", "boards/Bad.json: pieces: a board needs at least one piece"},
        BadCase{"ColourUnknown", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Cyan", "cells": [[0, 0]], "screw": [0, 0] }]})",
                "boards/Bad.json: pieces[0].color: 'Cyan' is not one of Orange, Blue, DarkBlue, Green, Pink, Purple, Red, Yellow"},
        BadCase{"PieceFieldUnknown", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "golden": true }]})",
                "boards/Bad.json: pieces[0].golden: unknown field"},
        BadCase{"ScrewNotOnPiece", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0], [0, 1]], "screw": [1, 1] }]})",
                "boards/Bad.json: pieces[0].screw: not one of the piece's cells"},
        BadCase{"CellsBent", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0], [0, 1], [1, 1]], "screw": [0, 0] }]})",
                "boards/Bad.json: pieces[0].cells: the cells are not in one row or one column"},
        BadCase{"CellsGap", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0], [2, 0]], "screw": [0, 0] }]})",
                "boards/Bad.json: pieces[0].cells: the cells have a gap"},
        BadCase{"PieceTooLong", R"({"size": [5, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0]], "screw": [0, 0] }]})",
                "boards/Bad.json: pieces[0].cells: 5 entries, at most 4"},
        BadCase{"PieceOnPeg", R"({"size": [3, 3], "holes": [], "pegs": [[0, 0]], "pieces": [)" P0 "]}",
                "boards/Bad.json: pieces[0].cells: a peg is under the piece"},
        BadCase{"ScrewOnHole", R"({"size": [3, 3], "holes": [[0, 0]], "pieces": [)" P0 "]}",
                "boards/Bad.json: pieces[0].screw: the screw would sit on a hole"},
        BadCase{"PiecesOverlap", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(, { "id": 1, "color": "Red", "cells": [[1, 0], [0, 0]], "screw": [1, 0] }]})",
                "boards/Bad.json: pieces[1].cells: overlaps pieces[0]"},
        BadCase{"IdTwice", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(, { "id": 0, "color": "Red", "cells": [[1, 0]], "screw": [1, 0] }]})",
                "boards/Bad.json: pieces[1].id: 0 is used by another piece"},
        BadCase{"IdGap", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(, { "id": 2, "color": "Red", "cells": [[1, 0]], "screw": [1, 0] }]})",
                "boards/Bad.json: pieces[1].id: 2 is not below the piece count 2"},
        BadCase{"GoldNotBoolean", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "gold": 1 }]})",
                "boards/Bad.json: pieces[0].gold: expected true or false"},
        BadCase{"MarkerNotHole", R"({"size": [3, 3], "holes": [], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 2] }]})",
                "boards/Bad.json: pieces[0].marker: not a hole"},
        BadCase{"RestsWithoutStartMarker", R"({"size": [3, 3], "holes": [[2, 1]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "rests": [{"shift": [0, 2], "marker": [2, 1]}] }]})",
                "boards/Bad.json: pieces[0].marker: missing: a piece with extra rests needs a marker hole at its start"},
        BadCase{"RestOffBoard", R"({"size": [3, 3], "holes": [[2, 1], [2, 2]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 2], "rests": [{"shift": [0, 3], "marker": [2, 1]}] }]})",
                "boards/Bad.json: pieces[0].rests[0].shift: the piece would leave the board"},
        BadCase{"RestZeroShift", R"({"size": [3, 3], "holes": [[2, 1], [2, 2]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 2], "rests": [{"shift": [0, 0], "marker": [2, 1]}] }]})",
                "boards/Bad.json: pieces[0].rests[0].shift: the start is rest 1 already"},
        BadCase{"RestScrewOnHole", R"({"size": [3, 3], "holes": [[0, 2], [2, 1], [2, 2]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 2], "rests": [{"shift": [0, 2], "marker": [2, 1]}] }]})",
                "boards/Bad.json: pieces[0].rests[0].shift: the screw would sit on a hole"},
        // Marker 1 sits two cells right of the piece; at rest 2 (two cells up) it lands on hole [2, 2].
        BadCase{"OtherMarkerOnHoleAtRest", R"({"size": [3, 3], "holes": [[2, 0], [1, 2], [2, 2]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 0], "rests": [{"shift": [0, 2], "marker": [1, 2]}] }]})",
                "boards/Bad.json: pieces[0].rests[0].shift: the marker of rest 1 would sit on a hole"},
        BadCase{"RestFieldMissing", R"({"size": [3, 3], "holes": [[2, 2]], "pieces": [{ "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [2, 2], "rests": [{"shift": [0, 1]}] }]})",
                "boards/Bad.json: pieces[0].rests[0].marker: missing"},
        BadCase{"ObstacleKind", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(], "obstacles": [{"kind": "heavy", "cell": [1, 1]}]})",
                "boards/Bad.json: obstacles[0].kind: expected \"static\" or \"dynamic\""},
        BadCase{"ObstacleUnderPiece", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(], "obstacles": [{"kind": "static", "cell": [0, 0]}]})",
                "boards/Bad.json: obstacles[0].cell: under pieces[0]"},
        BadCase{"ObstacleOutside", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(], "obstacles": [{"kind": "static", "cell": [-1, 0]}]})",
                "boards/Bad.json: obstacles[0].cell[0]: -1 is outside 0..2"},
        BadCase{"ObstaclesShareCell", R"({"size": [3, 3], "holes": [], "pieces": [)" P0 R"(], "obstacles": [{"kind": "static", "cell": [1, 1]}, {"kind": "dynamic", "cell": [1, 1]}]})",
                "boards/Bad.json: obstacles[1].cell: same cell as obstacles[0]"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });
#undef P0

// Cuts kGood at each length and expects a refusal with a proper message, whatever token or
// structure the cut falls in.
TEST(BoardFormat, EveryTruncationIsRefusedCleanly) {
  std::string good = kGood;
  // The uncut text must parse first, or the refusals below would prove nothing about the cuts. It
  // also shows that a null error pointer is accepted when parsing succeeds.
  ASSERT_TRUE(ParseBoard(good, "boards/Good.json", nullptr));
  // Runs from the empty text to the one that lacks just the final closing brace. No shorter prefix
  // closes the outer object, so none of them is complete JSON.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string error;
    // The view is not null-terminated at the cut: the rest of the good file follows it in memory,
    // so a parser that ignored the length would accept the text and fail this test.
    auto b = ParseBoard(std::string_view(good).substr(0, n), "boards/Good.json", &error);
    EXPECT_FALSE(b) << "length " << n;
    // rfind with position 0 can match at the very start alone, so this checks that the message
    // begins with the path.
    EXPECT_EQ(error.rfind("boards/Good.json: ", 0), 0u) << "length " << n << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The size check has to come before the JSON parser. The message tells which of them refused the
// text.
TEST(BoardFormat, OversizedFileRefusedBeforeParsing) {
  // One byte over the limit. Spaces alone are not valid JSON either, so parsing first would give a
  // "not valid JSON" message instead.
  std::string text(kMaxBoardFileBytes + 1, ' ');
  std::string error;
  EXPECT_FALSE(ParseBoard(text, "boards/Big.json", &error));
  // The numbers are written out, so this also pins kMaxBoardFileBytes at 65536; changing the limit
  // means changing this text.
  EXPECT_EQ(error, "boards/Big.json: file of 65537 bytes, at most 65536");
}

}  // namespace
}  // namespace game::board
