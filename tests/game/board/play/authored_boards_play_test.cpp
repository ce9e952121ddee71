// Every authored board in the real game, played through the input source as a finger would: the
// solver's solution clears it without a wrong move, and every slide from the start ends as the
// solver's model says (cleared, or back at its rest with or without a wrong move).

#include <fstream>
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
    Play("Authored", board.width, board.height);
    Run(0.3f);
  }
  /// Drags the piece of model index `p` one cell's length along `d` and waits until it is cleared
  /// or resting again.
  void Slide(int p, gb::Dir d) {
    const int id = model.pieces[static_cast<size_t>(p)].id;
    const gb::Cell s = gb::Step(d);
    DragPiece(id, {static_cast<float>(s.i), 0, static_cast<float>(s.j)});
    // A slide across the largest board takes about 8 s (1.2 m/s).
    for (int k = 0; k < 120 && Piece(id)->gameObject().ActiveSelf() && !Resting(*Piece(id)); ++k) Run(0.1f);
    Run(0.5f);
  }
  gb::Board board;
  gb::BoardModel model;
};

TEST_P(AuthoredBoard, SolutionClearsItWithoutAWrongMove) {
  auto moves = gb::Solve(model);
  ASSERT_TRUE(moves);
  Start();
  for (const gb::Move& m : *moves) {
    Slide(m.piece, m.dir);
    ASSERT_FALSE(Piece(model.pieces[static_cast<size_t>(m.piece)].id)->gameObject().ActiveSelf())
        << gb::Describe(model, m) << " did not clear";
  }
  EXPECT_EQ(Level()->wrongMoveCount, 0);
}

TEST_P(AuthoredBoard, EverySlideFromTheStartEndsAsModelled) {
  for (int p = 0; p < static_cast<int>(model.pieces.size()); ++p) {
    for (gb::Dir d : gb::kAllDirs) {
      Start();
      const std::string what = gb::Describe(model, {p, d});
      const gb::SlideOutcome o = gb::Slide(model, p, d);
      PlayableObject& piece = *Piece(model.pieces[static_cast<size_t>(p)].id);
      const engine::Vec3 start = piece.transform().Position();
      const int wrong = Level()->wrongMoveCount;
      Slide(p, d);
      const bool cleared = !piece.gameObject().ActiveSelf();
      const engine::Vec3 end = piece.transform().Position();
      const bool back = std::fabs(end.x - start.x) < 0.01f && std::fabs(end.z - start.z) < 0.01f;
      switch (o.kind) {
        case gb::SlideKind::Cleared:
          EXPECT_TRUE(cleared) << what << " should clear";
          break;
        case gb::SlideKind::BlockedByPiece:
        case gb::SlideKind::BlockedByPeg:
          EXPECT_TRUE(!cleared && back) << what << " should come back";
          EXPECT_EQ(Level()->wrongMoveCount - wrong, o.kind == gb::SlideKind::BlockedByPiece ? 1 : 0) << what;
          break;
        default:
          ADD_FAILURE() << what << ": the authored boards have single rests and no unreliable slides";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, AuthoredBoard, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace level_test
