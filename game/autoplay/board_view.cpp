/*
 * Rebuilds the solver's board model from positions in the live scene. ReadBoard finds the grid
 * size from the pegs first, since CellAt needs it to turn world positions into cells, and then
 * adds the holes, the pegs and the pieces. The lists in SeenBoard grow together, so one index
 * names the same piece in each of them. SameState and Describe work on the finished model alone,
 * which lets the player compare a board it has seen with one it has predicted.
 */
#include "game/autoplay/board_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/gameplay/playable_object.h"
#include "game/gameplay/playable_object_markers.h"
#include "game/gameplay/screw_collider.h"

namespace game::autoplay {
namespace {
using board::Cell;
using Main::Scripts::GamePlay::Object::PlayableObjectCorner;
using Main::Scripts::GamePlay::Object::PlayableObjectScrewCollider;
using Main::Scripts::GamePlay::Screw::ScrewCollider;

// A hole's volume is centred just above the ground, a peg's well above the pieces' undersides.
constexpr float kPegHeight = 0.3f;

// Where a component's collider volume is centred in the world (its object's position without one).
engine::Vec3 VolumeCentre(const engine::Component& c) {
  const engine::Transform& t = c.transform();
  if (auto* col = c.gameObject().GetComponent<engine::Collider>()) return t.TransformPoint(col->Center());
  return t.Position();
}

// lround takes halves away from zero, so 0.5 becomes 1 and -0.5 becomes -1.
int Round(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// The grid is centred on the world origin. With width 5, x = -2 is column 0 and x = 2 is column 4;
// border pegs at -3 and 3 give -1 and 5, just outside the grid.
Cell CellAt(engine::Vec3 world, int width, int height) {
  return {Round(world.x + (width - 1) * 0.5f), Round(world.z + (height - 1) * 0.5f)};
}

bool OnBoard(const Piece& piece) { return !piece.screwObjectKillCheck && piece.gameObject().ActiveInHierarchy(); }

std::optional<SeenBoard> ReadBoard(std::string* why) {
  auto fail = [&](std::string text) -> std::optional<SeenBoard> {
    if (why) *why = std::move(text);
    return std::nullopt;
  };
  std::vector<engine::Vec3> holes, pegs;
  for (ScrewCollider* s : engine::FindObjectsOfType<ScrewCollider>()) {
    engine::Vec3 c = VolumeCentre(*s);
    (c.y < kPegHeight ? holes : pegs).push_back(c);
  }
  if (pegs.empty()) return fail("no pegs around a board in the scene");
  // The limits start inverted, so the first peg sets all four; the check above ensures there is
  // one.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const auto& p : pegs) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  // The border ring sits one cell outside the grid on every side.
  SeenBoard seen;
  board::BoardModel& m = seen.model;
  // Pegs from x = -3 to x = 3 span 6, which leaves 5 columns between them.
  m.width = Round(maxX - minX) - 1;
  m.height = Round(maxZ - minZ) - 1;
  if (m.width < 1 || m.height < 1) return fail("the pegs do not ring a board");
  for (const auto& h : holes) m.holes.push_back(CellAt(h, m.width, m.height));
  for (const auto& p : pegs) m.pegs.push_back(CellAt(p, m.width, m.height));

  // Cleared pieces stay in the model, so that a piece keeps its index for the whole level.
  for (Piece* piece : engine::FindObjectsOfType<Piece>(true)) {
    if (!piece->IsAlive()) continue;
    if (!OnBoard(*piece)) {
      board::ModelPiece gone;
      gone.id = piece->playableObjectID;
      gone.rests.push_back({});
      gone.cleared = true;
      m.pieces.push_back(std::move(gone));
      seen.pieces.emplace_back(piece);
      seen.pressPoints.push_back(piece->transform().Position());
      continue;
    }
    const std::string name = piece->gameObject().Name();
    const engine::Transform& root = piece->transform();
    const engine::Vec3 at = root.Position();
    const engine::BoxCollider* box = nullptr;
    // Trigger boxes are skipped, as the solid box gives the piece its footprint. If there are
    // several solid ones, the last is used.
    for (auto* b : piece->gameObject().GetComponents<engine::BoxCollider>())
      if (!b->IsTrigger()) box = b;
    auto* screw = piece->gameObject().GetComponentInChildren<PlayableObjectScrewCollider>(true);
    if (!box) return fail("piece '" + name + "' has no solid box");
    if (!screw) return fail("piece '" + name + "' has no screw collider");

    board::ModelPiece mp;
    mp.id = piece->playableObjectID;
    // The added 0.1 lets a box somewhat smaller than its cells still count in full: 1.42 gives 2
    // where plain rounding gives 1. A very thin box counts as one cell.
    const int nx = std::max(1, Round(box->Size().x + 0.1f));
    const int nz = std::max(1, Round(box->Size().z + 0.1f));
    const engine::Vec3 centre = root.TransformPoint(box->Center());
    // Steps back from the box's centre to the centre of its lowest cell. A piece 2 cells long
    // centred at x = 0.5 starts at x = 0, so on a grid 5 wide it covers columns 2 and 3.
    const Cell first = CellAt({centre.x - (nx - 1) * 0.5f, 0, centre.z - (nz - 1) * 0.5f}, m.width, m.height);
    for (int a = 0; a < nx; ++a)
      for (int b = 0; b < nz; ++b) mp.cells.push_back({first.i + a, first.j + b});
    // This is the screw's cell where the piece is now; the shift of a rest is added to it to get
    // the cell there.
    mp.screw = CellAt(VolumeCentre(*screw), m.width, m.height);

    // Rests relative to where the piece is now (shift (0, 0) = here).
    for (size_t k = 0; k < piece->corners.size(); ++k) {
      PlayableObjectCorner* corner = piece->corners[k].Get();
      if (!corner) return fail("piece '" + name + "' lost its rest marker " + std::to_string(k + 1));
      const engine::Vec3 restAt = corner->movementCorner;
      board::ModelRest rest;
      // With the piece at x = 1 and a rest at x = 3, the shift is 2 cells along i.
      rest.shift = {Round(restAt.x - at.x), Round(restAt.z - at.z)};
      // The marker moves with the piece: where it will be once the piece rests there.
      rest.marker = CellAt(VolumeCentre(*corner) - at + restAt, m.width, m.height);
      mp.rests.push_back(rest);
    }
    if (mp.rests.empty()) mp.rests.push_back({});
    // The scene numbers rests from 1 and the model from 0, so marker 3 becomes index 2. Marker 0
    // would become -1 and is refused below, before anything uses it as an index.
    mp.rest = piece->playableObjectCornerId - 1;
    if (mp.rest < 0 || mp.rest >= static_cast<int>(mp.rests.size()))
      return fail("piece '" + name + "' rests at marker " + std::to_string(piece->playableObjectCornerId) + " of " +
                  std::to_string(mp.rests.size()));
    m.pieces.push_back(std::move(mp));
    seen.pieces.emplace_back(piece);
    seen.pressPoints.push_back(centre);
  }
  return seen;
}

std::string Describe(const board::BoardModel& m) {
  auto cell = [](board::Cell c) { return "(" + std::to_string(c.i) + "," + std::to_string(c.j) + ")"; };
  std::string s = std::to_string(m.width) + "x" + std::to_string(m.height) + " holes";
  for (auto c : m.holes) s += " " + cell(c);
  s += "; " + std::to_string(m.pegs.size()) + " pegs";
  for (size_t p = 0; p < m.pieces.size(); ++p) {
    const auto& piece = m.pieces[p];
    s += "; piece " + std::to_string(piece.id);
    if (piece.cleared) {
      s += " cleared";
      continue;
    }
    for (auto c : m.CellsOf(static_cast<int>(p))) s += " " + cell(c);
    // The screw is shown where it is at the current rest, and the rest is numbered from 1 again,
    // as in the scene.
    s += " screw " + cell(piece.screw + piece.rests[static_cast<size_t>(piece.rest)].shift) + " rest " +
         std::to_string(piece.rest + 1) + "/" + std::to_string(piece.rests.size());
  }
  return s;
}

// Pieces are compared index by index, so both models must list them in the same order. Grid size,
// holes and pegs are not compared, and for a cleared piece only its id and cleared state count.
bool SameState(const board::BoardModel& a, const board::BoardModel& b) {
  if (a.pieces.size() != b.pieces.size()) return false;
  for (size_t p = 0; p < a.pieces.size(); ++p) {
    const auto &x = a.pieces[p], &y = b.pieces[p];
    if (x.id != y.id || x.cleared != y.cleared) return false;
    if (!x.cleared && a.CellsOf(static_cast<int>(p)) != b.CellsOf(static_cast<int>(p))) return false;
  }
  return true;
}

}  // namespace game::autoplay
