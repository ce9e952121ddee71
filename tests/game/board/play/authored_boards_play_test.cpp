// Every authored board in the real game, played through the input source as a finger would: the
// solver's solution clears it without a wrong move, and every slide from the start ends as the
// solver's model says (cleared, at another rest, or back at its rest with or without a wrong move).

#include <fstream>
#include <optional>
#include <sstream>

#include "game/board/solver.h"
#include "tests/game/gameplay/level_fixture.h"

namespace level_test {
namespace {

namespace gb = game::board;

const char* const kBoards[] = {"Tutorial1", "Tutorial2", "Board01", "Board02", "Board03", "Board04", "Board05",
                               "Board06",   "Board07",   "Board08", "Board09", "Board10", "Board11", "Board12"};

class AuthoredBoard : public LevelTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    std::ifstream in(std::string(BOLT_ASSETS_DIR) + "/boards/" + GetParam() + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto b = gb::ParseBoard(ss.str(), GetParam(), &error);
    ASSERT_TRUE(b) << error;
    board = *b;
    model = gb::ToModel(board);
    AddLevel("Authored", ss.str());
  }
  void Start() {
    ASSERT_NO_FATAL_FAILURE(Play("Authored", board.width, board.height));
    Run(0.3f);
  }
  /// Drags the piece of model index `p` one cell's length along `d` and waits until it is cleared
  /// or resting again.
  void Slide(int p, gb::Dir d) {
    const int id = model.pieces[static_cast<size_t>(p)].id;
    ASSERT_NE(Piece(id), nullptr) << "no piece numbered " << id << " in the level";
    const gb::Cell s = gb::Step(d);
    DragPiece(id, {static_cast<float>(s.i), 0, static_cast<float>(s.j)});
    // A slide across the largest board takes about 8 s (1.2 m/s).
    for (int k = 0; k < 120 && Piece(id)->gameObject().ActiveSelf() && !Resting(*Piece(id)); ++k) Run(0.1f);
    Run(0.5f);
  }
  /// Where the root of model piece `p` sits at rest `r` (the centre of its cells, on the ground).
  engine::Vec3 RestPosition(int p, int r) const {
    const gb::ModelPiece& mp = model.pieces[static_cast<size_t>(p)];
    float x = 0, z = 0;
    for (gb::Cell c : mp.cells) {
      x += static_cast<float>(c.i + mp.rests[static_cast<size_t>(r)].shift.i);
      z += static_cast<float>(c.j + mp.rests[static_cast<size_t>(r)].shift.j);
    }
    const float n = static_cast<float>(mp.cells.size());
    return Cell(x / n, z / n);
  }
  static bool At(const PlayableObject& piece, engine::Vec3 ground) {
    engine::Vec3 p = piece.transform().Position();
    return std::fabs(p.x - ground.x) < 0.01f && std::fabs(p.z - ground.z) < 0.01f;
  }
  /// Plays `first` (if any) and then the slide of piece `p` along `d` on a fresh level, and checks
  /// that the slide ends as the model says.
  void ExpectAsModelled(std::optional<gb::Move> first, int p, gb::Dir d) {
    ASSERT_NO_FATAL_FAILURE(Start());
    gb::BoardModel before = model;
    if (first) {
      gb::Play(before, *first);
      ASSERT_NO_FATAL_FAILURE(Slide(first->piece, first->dir));
    }
    const std::string what = (first ? gb::Describe(model, *first) + ", then " : std::string()) + gb::Describe(model, {p, d});
    const gb::SlideOutcome o = gb::Slide(before, p, d);
    PlayableObject* found = Piece(model.pieces[static_cast<size_t>(p)].id);
    ASSERT_NE(found, nullptr) << what;
    PlayableObject& piece = *found;
    const int wrong = Level()->wrongMoveCount;
    ASSERT_NO_FATAL_FAILURE(Slide(p, d));
    const bool cleared = !piece.gameObject().ActiveSelf();
    const bool back = At(piece, RestPosition(p, before.pieces[static_cast<size_t>(p)].rest));
    switch (o.kind) {
      case gb::SlideKind::Cleared:
        EXPECT_TRUE(cleared) << what << " should clear";
        break;
      case gb::SlideKind::NewRest:
        EXPECT_TRUE(!cleared && At(piece, RestPosition(p, o.rest))) << what << " should come to rest " << o.rest + 1;
        EXPECT_EQ(Level()->wrongMoveCount - wrong, 0) << what;
        break;
      case gb::SlideKind::BlockedByPiece:
      case gb::SlideKind::BlockedByPeg:
        EXPECT_TRUE(!cleared && back) << what << " should come back";
        EXPECT_EQ(Level()->wrongMoveCount - wrong, o.kind == gb::SlideKind::BlockedByPiece ? 1 : 0) << what;
        break;
      default:
        ADD_FAILURE() << what << ": the authored boards have no unreliable slides";
    }
  }

  gb::Board board;
  gb::BoardModel model;
};

TEST_P(AuthoredBoard, SolutionClearsItWithoutAWrongMove) {
  auto moves = gb::Solve(model);
  ASSERT_TRUE(moves);
  ASSERT_NO_FATAL_FAILURE(Start());
  gb::BoardModel expected = model;
  for (const gb::Move& m : *moves) {
    const gb::SlideOutcome o = gb::Play(expected, m);
    ASSERT_NO_FATAL_FAILURE(Slide(m.piece, m.dir));
    const PlayableObject& piece = *Piece(model.pieces[static_cast<size_t>(m.piece)].id);
    if (o.kind == gb::SlideKind::NewRest)
      ASSERT_TRUE(piece.gameObject().ActiveSelf() && At(piece, RestPosition(m.piece, o.rest)))
          << gb::Describe(model, m) << " did not come to rest " << o.rest + 1;
    else
      ASSERT_FALSE(piece.gameObject().ActiveSelf()) << gb::Describe(model, m) << " did not clear";
  }
  EXPECT_EQ(Level()->wrongMoveCount, 0);
}

TEST_P(AuthoredBoard, EverySlideFromTheStartEndsAsModelled) {
  for (int p = 0; p < static_cast<int>(model.pieces.size()); ++p) {
    for (gb::Dir d : gb::kAllDirs) {
      ASSERT_NO_FATAL_FAILURE(ExpectAsModelled(std::nullopt, p, d));
      // A slide to another rest: every slide from there too.
      if (gb::Slide(model, p, d).kind == gb::SlideKind::NewRest)
        for (gb::Dir d2 : gb::kAllDirs) ExpectAsModelled(gb::Move{p, d}, p, d2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, AuthoredBoard, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace level_test
