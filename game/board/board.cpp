/*
 * Reads a board file's JSON into a Board and refuses it at the first rule it breaks. ParseBoard
 * limits the size, parses the text and runs a Parser, whose helpers report a bad field by throwing
 * a Refusal with its path; ParseBoard turns that into the one-line error. The Parser fills board_
 * step by step, and later steps look up what earlier ones stored: the size bounds the cells, holes
 * and pegs decide where pieces may rest, and the pieces decide where obstacles may stand.
 */
#include "game/board/board.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace game::board {
namespace {

using Json = nlohmann::json;

// A refused field: where it is (a path such as "pieces[3].screw") and why.
struct Refusal {
  std::string field;
  std::string why;
};

// Refusal does not derive from std::exception; the handler in ParseBoard catches it by its own
// type.
[[noreturn]] void Refuse(std::string field, std::string why) { throw Refusal{std::move(field), std::move(why)}; }

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
// At the root the path is empty and the key stands alone: "" and "size" give "size", while
// "pieces[3]" and "screw" give "pieces[3].screw".
std::string Member(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

// The object at `j` with only the keys `allowed`; a stray key is most likely a typo.
const Json& Object(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Refuse(path.empty() ? "board" : path, std::string("expected an object, got ") + j.type_name());
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) Refuse(Member(path, it.key().c_str()), "unknown field");
  }
  return j;
}

// Returns a reference into the parsed document, so the root must outlive its use.
const Json& Required(const Json& obj, const std::string& path, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Refuse(Member(path, key), "missing");
  return *it;
}

// Accepts lo..hi, both ends included. A number written with a fraction, such as 3.0, is stored as
// a float and refused.
int Integer(const Json& j, const std::string& path, int lo, int hi) {
  if (!j.is_number_integer()) Refuse(path, std::string("expected a whole number, got ") + j.type_name());
  // Compare in 64 bits (unsigned for the largest values) so that huge values are refused, not wrapped.
  std::string shown = j.dump();
  bool ok;
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    // The upper bound is tested before the cast to signed. Cast first, 18446744073709551615 would
    // become -1 and pass as a shift, whose range starts at -8.
    ok = hi >= 0 && u <= static_cast<uint64_t>(hi) && static_cast<int64_t>(u) >= lo;
  } else {
    int64_t v = j.get<int64_t>();
    ok = v >= lo && v <= hi;
  }
  if (!ok) Refuse(path, shown + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return static_cast<int>(j.get<int64_t>());
}

const Json& Array(const Json& j, const std::string& path, size_t maxSize) {
  if (!j.is_array()) Refuse(path, std::string("expected an array, got ") + j.type_name());
  if (j.size() > maxSize) Refuse(path, std::to_string(j.size()) + " entries, at most " + std::to_string(maxSize));
  return j;
}

class Parser {
 public:
  // The order matters: cells need the size, the peg check needs the holes, pieces need both, and
  // obstacles are compared with the pieces. The board is moved out at the end, so a Parser serves
  // one run.
  Board Run(const Json& root) {
    const Json& r = Object(root, "", {"size", "holes", "pegs", "pieces", "obstacles"});
    ReadSize(Required(r, "", "size"));
    // Cells cannot repeat, so a list can never need more entries than the board has cells; 8 by 10
    // gives 80.
    board_.holes = CellList(Required(r, "", "holes"), "holes", static_cast<size_t>(board_.width * board_.height));
    if (auto it = r.find("pegs"); it != r.end())
      board_.pegs = CellList(*it, "pegs", static_cast<size_t>(board_.width * board_.height));
    for (size_t k = 0; k < board_.pegs.size(); ++k)
      if (IsHole(board_.pegs[k])) Refuse(Index("pegs", k), "a hole is on this cell");
    ReadPieces(Required(r, "", "pieces"));
    if (auto it = r.find("obstacles"); it != r.end()) ReadObstacles(*it);
    return std::move(board_);
  }

 private:
  bool Inside(Cell c) const { return c.i >= 0 && c.i < board_.width && c.j >= 0 && c.j < board_.height; }
  bool IsHole(Cell c) const { return std::find(board_.holes.begin(), board_.holes.end(), c) != board_.holes.end(); }
  // A cell off the board counts as a peg, which stands for the border ring that the file does not
  // list.
  bool IsPeg(Cell c) const {
    return !Inside(c) || std::find(board_.pegs.begin(), board_.pegs.end(), c) != board_.pegs.end();
  }

  void ReadSize(const Json& j) {
    Array(j, "size", 2);
    // Array has already refused more than two entries; this catches fewer.
    if (j.size() != 2) Refuse("size", "expected [width, height]");
    // The lower bound of 1 keeps width - 1 and height - 1, the upper limits for cells, from going
    // negative.
    board_.width = Integer(j[0], "size[0]", 1, kMaxBoardWidth);
    board_.height = Integer(j[1], "size[1]", 1, kMaxBoardHeight);
  }

  // A cell [i, j]; inside the grid unless `anywhere` (a shift may point anywhere on the grid).
  Cell ReadCell(const Json& j, const std::string& path, bool inside = true) {
    if (!j.is_array() || j.size() != 2) Refuse(path, "expected a cell [i, j]");
    // A shift is a difference between cells and may be negative. It is held to the largest board
    // here, not to this one; CheckRests later refuses a shift that takes the piece off the board.
    if (!inside) {
      return {Integer(j[0], Index(path, 0), -kMaxBoardWidth, kMaxBoardWidth),
              Integer(j[1], Index(path, 1), -kMaxBoardHeight, kMaxBoardHeight)};
    }
    return {Integer(j[0], Index(path, 0), 0, board_.width - 1), Integer(j[1], Index(path, 1), 0, board_.height - 1)};
  }

  std::vector<Cell> CellList(const Json& j, const std::string& path, size_t maxSize) {
    Array(j, path, maxSize);
    std::vector<Cell> out;
    for (size_t k = 0; k < j.size(); ++k) {
      Cell c = ReadCell(j[k], Index(path, k));
      // CheckStraight relies on this: it finds gaps by counting cells, which works only when none
      // is repeated.
      if (std::find(out.begin(), out.end(), c) != out.end()) Refuse(Index(path, k), "listed twice");
      out.push_back(c);
    }
    return out;
  }

  void ReadPieces(const Json& j) {
    Array(j, "pieces", kMaxPieces);
    if (j.empty()) Refuse("pieces", "a board needs at least one piece");
    std::set<int> ids;
    for (size_t k = 0; k < j.size(); ++k) {
      std::string path = Index("pieces", k);
      PieceSpec p = ReadPiece(j[k], path);
      // This makes ids unique. That they also run without gaps is checked in ParseBoard, once the
      // number of pieces is known.
      if (!ids.insert(p.id).second) Refuse(Member(path, "id"), std::to_string(p.id) + " is used by another piece");
      // Against the pieces read before: no shared cell at the start.
      for (size_t o = 0; o < board_.pieces.size(); ++o)
        for (Cell c : p.cells)
          if (std::find(board_.pieces[o].cells.begin(), board_.pieces[o].cells.end(), c) != board_.pieces[o].cells.end())
            Refuse(Member(path, "cells"), "overlaps " + Index("pieces", o));
      // Stored only after the overlap check, so a piece is not compared with itself.
      board_.pieces.push_back(std::move(p));
    }
  }

  PieceSpec ReadPiece(const Json& j, const std::string& path) {
    const Json& o = Object(j, path, {"id", "color", "cells", "screw", "gold", "marker", "rests"});
    PieceSpec p;
    p.id = Integer(Required(o, path, "id"), Member(path, "id"), 0, static_cast<int>(kMaxPieces) - 1);
    const Json& color = Required(o, path, "color");
    if (!color.is_string()) Refuse(Member(path, "color"), "expected a colour name");
    auto c = ParseColor(color.get<std::string>());
    if (!c) Refuse(Member(path, "color"), "'" + color.get<std::string>() + "' is not one of Orange, Blue, DarkBlue, Green, Pink, Purple, Red, Yellow");
    p.color = *c;

    std::string cellsPath = Member(path, "cells");
    p.cells = CellList(Required(o, path, "cells"), cellsPath, kMaxPieceLength);
    if (p.cells.empty()) Refuse(cellsPath, "a piece needs at least one cell");
    // Needs a list that is not empty and has no repeats, both settled just above.
    CheckStraight(p.cells, cellsPath);

    p.screw = ReadCell(Required(o, path, "screw"), Member(path, "screw"));
    if (std::find(p.cells.begin(), p.cells.end(), p.screw) == p.cells.end())
      Refuse(Member(path, "screw"), "not one of the piece's cells");
    if (auto it = o.find("gold"); it != o.end()) {
      if (!it->is_boolean()) Refuse(Member(path, "gold"), "expected true or false");
      p.gold = it->get<bool>();
    }
    if (auto it = o.find("marker"); it != o.end()) {
      p.marker = ReadCell(*it, Member(path, "marker"));
      if (!IsHole(*p.marker)) Refuse(Member(path, "marker"), "not a hole");
    }
    if (auto it = o.find("rests"); it != o.end()) {
      std::string restsPath = Member(path, "rests");
      Array(*it, restsPath, kMaxExtraRests);
      // The corner of the start rest would otherwise have no hole of its own to hold the piece
      // once there are several rests to choose from.
      if (!it->empty() && !p.marker)
        Refuse(Member(path, "marker"), "missing: a piece with extra rests needs a marker hole at its start");
      for (size_t k = 0; k < it->size(); ++k) {
        std::string rp = Index(restsPath, k);
        const Json& r = Object((*it)[k], rp, {"shift", "marker"});
        RestSpec rest;
        rest.shift = ReadCell(Required(r, rp, "shift"), Member(rp, "shift"), false);
        if (rest.shift == Cell{}) Refuse(Member(rp, "shift"), "the start is rest 1 already");
        // p.rests holds exactly the k rests read so far, so e stays in range.
        for (size_t e = 0; e < k; ++e)
          if (p.rests[e].shift == rest.shift) Refuse(Member(rp, "shift"), "same place as " + Index(restsPath, e));
        rest.marker = ReadCell(Required(r, rp, "marker"), Member(rp, "marker"));
        if (!IsHole(rest.marker)) Refuse(Member(rp, "marker"), "not a hole");
        p.rests.push_back(rest);
      }
    }
    // Runs last because it needs the cells, the screw, the marker and the whole list of rests
    // together.
    CheckRests(p, path);
    return p;
  }

  // The cells may come in any order along the line. Cells with i = 2, 5, 3 in one row span 5 - 2 =
  // 3; 3 + 1 is 4, not the 3 cells listed, so there is a gap.
  static void CheckStraight(const std::vector<Cell>& cells, const std::string& path) {
    if (cells.size() == 1) return;
    bool alongX = std::all_of(cells.begin(), cells.end(), [&](Cell c) { return c.j == cells[0].j; });
    bool alongZ = std::all_of(cells.begin(), cells.end(), [&](Cell c) { return c.i == cells[0].i; });
    if (!alongX && !alongZ) Refuse(path, "the cells are not in one row or one column");
    auto [lo, hi] = std::minmax_element(cells.begin(), cells.end(), [&](Cell a, Cell b) {
      return alongX ? a.i < b.i : a.j < b.j;
    });
    int span = alongX ? hi->i - lo->i : hi->j - lo->j;
    if (span + 1 != static_cast<int>(cells.size())) Refuse(path, "the cells have a gap");
  }

  // Every rest must be a place where the piece can sit still: on the board, off the pegs, its
  // screw off the holes (it would clear at once) and no other marker on a hole (it would snap away).
  void CheckRests(const PieceSpec& p, const std::string& path) {
    // Marker of rest r, relative to the piece's start position.
    std::vector<Cell> markerOffsets;
    std::vector<Cell> shifts;
    markerOffsets.push_back(p.marker.value_or(p.screw));
    shifts.push_back({});
    for (const RestSpec& r : p.rests) {
      // Taking the shift off gives the cell the marker covers while the piece is at its start. A
      // rest with shift (2, 0) and marker (4, 1) has offset (2, 1); back at the start that marker
      // lies over (2, 1), which must not be a hole.
      markerOffsets.push_back(r.marker - r.shift);
      shifts.push_back(r.shift);
    }
    for (size_t r = 0; r < shifts.size(); ++r) {
      // Index 0 is the start, so rest r is entry r - 1 in the file. Faults at the start are blamed
      // on the piece's own cells or screw, later ones on the shift that causes them.
      std::string where = r == 0 ? path : Index(Member(path, "rests"), r - 1);
      for (Cell c : p.cells) {
        Cell at = c + shifts[r];
        if (!Inside(at)) Refuse(r == 0 ? Member(path, "cells") : Member(where, "shift"), "the piece would leave the board");
        if (IsPeg(at)) Refuse(r == 0 ? Member(path, "cells") : Member(where, "shift"), "a peg is under the piece");
      }
      if (IsHole(p.screw + shifts[r]))
        Refuse(r == 0 ? Member(path, "screw") : Member(where, "shift"), "the screw would sit on a hole");
      for (size_t m = 0; m < shifts.size(); ++m) {
        // The rest's own marker is meant to be on a hole. Without a start marker, entry 0 is only
        // the screw cell, which has just been tested.
        if (m == r || (m == 0 && !p.marker)) continue;
        if (IsHole(markerOffsets[m] + shifts[r]))
          Refuse(r == 0 ? Member(path, "cells") : Member(where, "shift"),
                 "the marker of rest " + std::to_string(m + 1) + " would sit on a hole");
      }
    }
  }

  void ReadObstacles(const Json& j) {
    Array(j, "obstacles", kMaxObstacles);
    for (size_t k = 0; k < j.size(); ++k) {
      std::string path = Index("obstacles", k);
      const Json& o = Object(j[k], path, {"kind", "cell"});
      ObstacleSpec ob;
      const Json& kind = Required(o, path, "kind");
      // Comparing JSON with a string is false for other types, so a number or null ends in the
      // refusal below.
      if (kind == "static") ob.kind = ObstacleKind::Static;
      else if (kind == "dynamic") ob.kind = ObstacleKind::Dynamic;
      else Refuse(Member(path, "kind"), "expected \"static\" or \"dynamic\"");
      ob.cell = ReadCell(Required(o, path, "cell"), Member(path, "cell"));
      // Compared with the cells the pieces start on; cells they reach at a later rest are not
      // looked at.
      for (size_t p = 0; p < board_.pieces.size(); ++p) {
        const auto& cells = board_.pieces[p].cells;
        if (std::find(cells.begin(), cells.end(), ob.cell) != cells.end())
          Refuse(Member(path, "cell"), "under " + Index("pieces", p));
      }
      if (IsPeg(ob.cell)) Refuse(Member(path, "cell"), "a peg is on this cell");
      for (size_t e = 0; e < board_.obstacles.size(); ++e)
        if (board_.obstacles[e].cell == ob.cell) Refuse(Member(path, "cell"), "same cell as " + Index("obstacles", e));
      board_.obstacles.push_back(ob);
    }
  }

  // Holds what has been read so far; the lookups above see only the parts already filled in.
  Board board_;
};

}  // namespace

std::optional<Board> ParseBoard(std::string_view text, const std::string& label, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Board> {
    if (error) *error = label + ": " + why;
    return std::nullopt;
  };
  // Tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxBoardFileBytes)
    return fail("file of " + std::to_string(text.size()) + " bytes, at most " + std::to_string(kMaxBoardFileBytes));
  Json root;
  try {
    // Throws on bad syntax; the handler below turns that into the returned error.
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // A syntax error or a number too large for a double (2e308, out_of_range.406).
    // nlohmann's text starts with "[json.exception.parse_error.101] "; the rest names the place.
    std::string what = e.what();
    auto cut = what.find("] ");
    return fail("not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
  }
  Board board;
  try {
    board = Parser().Run(root);
  } catch (const Refusal& r) {
    return fail(r.field + ": " + r.why);
  }
  // Distinct ids all below the count number the pieces 0..n-1 (the tutorial relies on 0 and 1).
  for (size_t k = 0; k < board.pieces.size(); ++k) {
    // Three pieces with ids 0, 1 and 3 pass the uniqueness test but fail here, as 3 is not below
    // 3.
    int id = board.pieces[k].id;
    if (id >= static_cast<int>(board.pieces.size()))
      return fail("pieces[" + std::to_string(k) + "].id: " + std::to_string(id) + " is not below the piece count " +
                  std::to_string(board.pieces.size()));
  }
  return board;
}

}  // namespace game::board
