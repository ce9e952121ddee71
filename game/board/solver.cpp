/*
 * Breadth-first search over board states, each packed into a string key with one byte per piece.
 * Analyse takes a key from the queue, decodes it into a working model, refreshes the slide tables
 * and tries each uncleared piece in each direction. New keys are stored with their parent and
 * move, and the solution is read back along those links.
 */
#include "game/board/solver.h"

#include "game/board/detail/slide_grid.h"

#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace game::board {
namespace {

// One byte per piece: 0 when cleared, else the rest index + 1 (at most kMaxExtraRests + 1 rests,
// and a model from a live scene has few more).
std::string Encode(const BoardModel& m) {
  // For example, rests 0 and 2 plus a cleared piece give the bytes 1, 3, 0.
  std::string key(m.pieces.size(), '\0');
  for (size_t p = 0; p < m.pieces.size(); ++p)
    key[p] = m.pieces[p].cleared ? '\0' : static_cast<char>(m.pieces[p].rest + 1);
  return key;
}

void Decode(const std::string& key, BoardModel& m) {
  for (size_t p = 0; p < m.pieces.size(); ++p) {
    m.pieces[p].cleared = key[p] == '\0';
    // The unsigned cast matters where char is signed: rest 254 is stored as byte 255, which would
    // otherwise read back as -1.
    if (!m.pieces[p].cleared) m.pieces[p].rest = static_cast<unsigned char>(key[p]) - 1;
  }
}

bool AllCleared(const std::string& key) { return key.find_first_not_of('\0') == std::string::npos; }

struct Visit {
  std::string parent;
  Move move;
  int depth = 0;
};

}  // namespace

SolveReport Analyse(const BoardModel& model, size_t stateLimit) {
  SolveReport report;
  if (!detail::Modelled(model)) return report;  // not a model of a board: nothing can be played

  BoardModel work = model;
  detail::SlideGrid grid(model);
  std::unordered_map<std::string, Visit> seen;
  std::deque<std::string> queue;
  std::string start = Encode(model);
  seen[start] = Visit{};
  queue.push_back(start);
  std::optional<std::string> goal;
  // The same slide can recur while other pieces stand elsewhere; it is reported once, at the depth
  // where it was first met.
  std::set<std::tuple<int, int, int>> reported;  // piece, direction, rest

  while (!queue.empty()) {
    std::string key = std::move(queue.front());
    queue.pop_front();
    if (AllCleared(key)) {
      if (!goal) goal = key;
      continue;
    }
    const int depth = seen[key].depth;
    Decode(key, work);
    // The tables must follow the decoded state before any slide is tried on them.
    grid.PlacePieces(work);
    for (int p = 0; p < static_cast<int>(work.pieces.size()); ++p) {
      if (work.pieces[static_cast<size_t>(p)].cleared) continue;
      for (Dir d : kAllDirs) {
        SlideOutcome o = detail::SlideOn(grid, work, p, d);
        if (o.kind == SlideKind::Unreliable) {
          if (reported.insert({p, static_cast<int>(d), work.pieces[static_cast<size_t>(p)].rest}).second)
            report.unreliable.push_back({Move{p, d}, depth, o.why});
          continue;
        }
        if (o.kind != SlideKind::Cleared && o.kind != SlideKind::NewRest) continue;
        std::string next = key;
        next[static_cast<size_t>(p)] = o.kind == SlideKind::Cleared ? '\0' : static_cast<char>(o.rest + 1);
        if (seen.count(next)) continue;
        // At the limit no new state is added, but those already queued are still explored, so a
        // solution among them is still found.
        if (seen.size() >= stateLimit) {
          report.exhausted = true;
          continue;
        }
        seen[next] = Visit{key, Move{p, d}, depth + 1};
        queue.push_back(std::move(next));
      }
    }
  }
  report.states = seen.size();
  if (goal) {
    std::vector<Move> moves;
    // The links run from goal to start, so the moves are collected last first and reversed below.
    for (std::string at = *goal; at != start;) {
      const Visit& v = seen[at];
      moves.push_back(v.move);
      at = v.parent;
    }
    report.solution = std::vector<Move>(moves.rbegin(), moves.rend());
  }
  return report;
}

std::optional<std::vector<Move>> Solve(const BoardModel& model) { return Analyse(model).solution; }

}  // namespace game::board
