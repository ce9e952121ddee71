/*
 * Replaces a scene's board entry with the full scene objects it stands for. ExpandBoards finds the
 * entry, loads the checked board and its style, has Builder write ground, plate, pieces and
 * obstacles as JSON, and puts them where the entry stood. Builder numbers objects and components
 * from one running counter and links them by those numbers, so the scene's own ids must stay below
 * the range kept for the board. The loaders report failure through an error string, which
 * ExpandBoards throws.
 */
#include "game/board/board_expander.h"

#include <algorithm>
#include <stdexcept>

#include "game/board/board_model.h"
#include "game/board/detail/read_file.h"

namespace game::board {
namespace {

using Json = nlohmann::json;

// Heights of the board's parts (metres). The solver's timing (touch at 0.1 m, peg at 0.5 m,
// hole at 0.7 m into a cell step) follows from these sizes.
constexpr double kPieceY = 0.35;       // piece root; its solid box spans 0.2..0.5
constexpr double kPieceHeight = 0.3;
// The visible box loses half of this at each side, so neighbouring pieces at rest show a 0.1 m
// seam.
constexpr double kPieceGap = 0.1;      // between the solid boxes of neighbouring pieces
// A one-cell piece gets a trigger 0.7 m long, a two-cell piece one of 1.7 m.
constexpr double kTriggerInset = 0.3;  // the trigger box is this much shorter than the piece
// World height 0.35 - 0.30 = 0.05 is also the centre height of a hole's sphere in Screw, so the
// two centres coincide when a marker is exactly over its hole.
constexpr double kLowMarkerY = -0.30;  // screw tip and corner markers, local to the root (world 0.05)
constexpr double kMarkerRadius = 0.15;
// A held or sliding piece is drawn 10 % larger, colliders included. Its solid box is kept short
// enough that even then it stays clear of the pieces beside and diagonally ahead of it: a long
// piece at full length would touch them the moment it is picked up.
constexpr double kHeldScale = 1.1;
double SolidLength(double cells) { return std::min(cells - kPieceGap, (cells + 0.08) / kHeldScale); }
constexpr int kGroundMargin = 3;       // cells of ground beyond the board on every side
constexpr int kPieceLayer = 7, kGroundLayer = 6, kScrewLayer = 8, kPartLayer = 9, kObstacleLayer = 10;
// FreezeRotation | FreezePositionY and FreezeRotation as the Rigidbody's constraint bits.
constexpr int kPieceConstraints = (1 << 4) | (1 << 5) | (1 << 6) | (1 << 2);
// Unlike a piece, a dynamic obstacle keeps its vertical axis free, since gravity acts on it.
constexpr int kObstacleConstraints = (1 << 4) | (1 << 5) | (1 << 6);

// The name becomes part of a file path, so dots and separators are refused and the path stays
// inside the boards folder. An empty name or one over 64 characters is refused too.
bool PlainName(const std::string& n) {
  return !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

Json V3(double x, double y, double z) { return Json::array({x, y, z}); }
Json Ref(int64_t id) { return {{"ref", id}}; }

class Builder {
 public:
  Builder(const Board& b, const BoardStyle& s, int64_t firstId) : b_(b), s_(s), next_(firstId) {}

  // Ids follow this order of building. The same board gives the same ids, but an added hole or peg
  // moves the ids of the pieces and obstacles that come after.
  Json Run() {
    Json out = Json::array();
    out.push_back(Ground());
    out.push_back(Plate());
    for (size_t p = 0; p < b_.pieces.size(); ++p) out.push_back(Piece(b_.pieces[p]));
    for (size_t o = 0; o < b_.obstacles.size(); ++o) out.push_back(Obstacle(b_.obstacles[o], o));
    return out;
  }

 private:
  int64_t Id() { return next_++; }
  // Puts the board's middle at world 0 with one metre per cell: at width 8, cell 0 is at -3.5 and
  // cell 7 at 3.5. It takes a double because the centre of a two-cell piece falls between cells.
  double X(double i) const { return i - (b_.width - 1) / 2.0; }
  double Z(double j) const { return j - (b_.height - 1) / 2.0; }

  // The result has no id. A caller that must refer to it adds one, as Piece does for the screw.
  static Json Visual(const std::string& name, const char* mesh, Json position, Json scale, const std::string& material,
                     int layer) {
    return {{"name", name},
            {"layer", layer},
            {"transform", {{"position", std::move(position)}, {"scale", std::move(scale)}}},
            {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", Json::array({material})}}})}};
  }

  Json Ground() {
    // A board 8 cells wide gets 8 + 2 * 3 = 14 m of ground. The box is 1 m thick with its centre
    // at -0.5, so its top is the plane y = 0.
    double w = b_.width + 2.0 * kGroundMargin, h = b_.height + 2.0 * kGroundMargin;
    return {{"id", Id()},
            {"name", "Ground"},
            {"layer", kGroundLayer},
            {"transform", {{"position", V3(0, 0, 0)}}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"size", V3(w, 1, h)}, {"center", V3(0, -0.5, 0)}},
                                        {{"type", "RayCaster"}}})}};
  }

  // A board screw at a cell: a low sphere for a hole, a tall box for a peg.
  Json Screw(Cell c, bool hole, bool visible, const char* kind) {
    // The heights keep the kinds apart. A hole's sphere reaches up to 0.2, where it can meet screw
    // tips and corner markers but not a piece's trigger at 0.5..0.7; a peg's box spans 0.3..0.9,
    // which meets the trigger but lies above those markers.
    Json collider = hole ? Json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", kMarkerRadius}, {"center", V3(0, 0.05, 0)}}
                         : Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(0.3, 0.6, 0.3)}, {"center", V3(0, 0.6, 0)}};
    Json o = {{"id", Id()},
              {"name", std::string(kind) + " " + std::to_string(c.i) + " " + std::to_string(c.j)},
              {"layer", kScrewLayer},
              {"transform", {{"position", V3(X(c.i), 0, Z(c.j))}}},
              {"components", Json::array({collider, {{"type", "ScrewCollider"}}})}};
    // Border pegs get the collider alone; the frame built in Plate is what the player sees there.
    if (visible) {
      o["children"] = Json::array(
          {hole ? Visual("Mesh", "cylinder", V3(0, 0.005, 0), V3(0.42, 0.005, 0.42), s_.holeMaterial, kScrewLayer)
                : Visual("Mesh", "cylinder", V3(0, 0.45, 0), V3(0.28, 0.45, 0.28), s_.pegMaterial, kScrewLayer)});
    }
    return o;
  }

  Json Plate() {
    Json kids = Json::array();
    double w = b_.width, h = b_.height;
    // 0.2 thick and centred at -0.1, so its top is level with the ground at y = 0.
    kids.push_back(Visual("Plate", "box", V3(0, -0.1, 0), V3(w + 0.2, 0.2, h + 0.2), s_.plateMaterial, 0));
    // One frame around the board, over the ring of (invisible) border pegs.
    Json frame = {{"name", "Frame"}, {"children", Json::array()}};
    // The near and far bars are longer than the board by one bar width at each end and fill the
    // corners; the left and right bars are exactly the board's depth and fit between them.
    frame["children"].push_back(Visual("Near", "box", V3(0, 0.1, -(h / 2 + 0.3)), V3(w + 1.2, 0.4, 0.6), s_.frameMaterial, 0));
    frame["children"].push_back(Visual("Far", "box", V3(0, 0.1, h / 2 + 0.3), V3(w + 1.2, 0.4, 0.6), s_.frameMaterial, 0));
    frame["children"].push_back(Visual("Left", "box", V3(-(w / 2 + 0.3), 0.1, 0), V3(0.6, 0.4, h), s_.frameMaterial, 0));
    frame["children"].push_back(Visual("Right", "box", V3(w / 2 + 0.3, 0.1, 0), V3(0.6, 0.4, h), s_.frameMaterial, 0));
    kids.push_back(std::move(frame));
    Json holes = {{"name", "Holes"}, {"children", Json::array()}};
    for (Cell c : b_.holes) holes["children"].push_back(Screw(c, true, true, "Hole"));
    kids.push_back(std::move(holes));
    Json pegs = {{"name", "Pegs"}, {"children", Json::array()}};
    for (Cell c : b_.pegs) pegs["children"].push_back(Screw(c, false, true, "Peg"));
    for (Cell c : BorderPegs(b_.width, b_.height)) pegs["children"].push_back(Screw(c, false, false, "Border"));
    kids.push_back(std::move(pegs));
    return {{"id", Id()}, {"name", "Board"}, {"transform", {{"position", V3(0, 0, 0)}}}, {"children", std::move(kids)}};
  }

  Json Piece(const PieceSpec& p) {
    // The piece's extent comes from the smallest and largest cell on each axis, so the order of
    // its cells does not matter.
    auto [minI, maxI] = std::minmax_element(p.cells.begin(), p.cells.end(), [](Cell a, Cell b) { return a.i < b.i; });
    auto [minJ, maxJ] = std::minmax_element(p.cells.begin(), p.cells.end(), [](Cell a, Cell b) { return a.j < b.j; });
    const double sizeX = maxI->i - minI->i + 1, sizeZ = maxJ->j - minJ->j + 1;
    // Cells with i = 2 and 3 give size 2 and centre 2.5, which X places at -1 on a board 8 wide.
    // The root sits there, and child positions are measured from it.
    const double ci = (minI->i + maxI->i) / 2.0, cj = (minJ->j + maxJ->j) / 2.0;  // centre, in cells
    const std::string colour(ColorName(p.color));
    const std::string name = "Piece " + std::to_string(p.id) + " " + colour;

    // Reserved before anything is built, because the parts and corners refer to the piece
    // component, which is written after them.
    const int64_t rootId = Id(), pieceId = Id(), bodyId = Id(), screwId = Id();
    // Builds a child with one collider and one component that points back to the piece, so that
    // contact with the child can be traced to its owner.
    auto part = [&](const std::string& partName, Json position, Json collider, const char* marker) {
      return Json{{"id", Id()},
                  {"name", partName},
                  {"layer", kPartLayer},
                  {"transform", {{"position", std::move(position)}}},
                  {"components", Json::array({std::move(collider), {{"type", marker}, {"playableObject", Ref(pieceId)}}})}};
    };
    auto sphere = [] { return Json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", kMarkerRadius}}; };

    Json kids = Json::array();
    Json model = {{"name", "Model"},
                  {"layer", kPieceLayer},
                  {"children", Json::array({Visual("Mesh", "box", V3(0, 0, 0),
                                                   V3(sizeX - kPieceGap, kPieceHeight, sizeZ - kPieceGap),
                                                   "Materials/Pieces/" + colour, kPieceLayer)})}};
    // The strip's centre is 0.01 above the piece's top face and it is 0.03 thick, so it shows
    // above the surface instead of sharing its plane.
    if (p.gold)
      model["children"].push_back(Visual("Gold", "box", V3(0, kPieceHeight / 2 + 0.01, 0),
                                         V3(sizeX - 0.5, 0.03, sizeZ - 0.5), s_.goldMaterial, kPieceLayer));
    kids.push_back(std::move(model));
    // Screw position relative to the root: with centre 2.5 and the screw on cell 3 it is 0.5.
    const double sx = p.screw.i - ci, sz = p.screw.j - cj;
    Json screw = Visual("Screw", "cylinder", V3(sx, kPieceHeight / 2 + 0.05, sz), V3(0.32, 0.05, 0.32), s_.screwMaterial,
                        kPieceLayer);
    // The piece component's screwObject refers to this id.
    screw["id"] = screwId;
    kids.push_back(std::move(screw));
    kids.push_back(part("ScrewTip", V3(sx, kLowMarkerY, sz), sphere(), "PlayableObjectScrewCollider"));
    kids.push_back(part("Trigger", V3(0, 0.25, 0),
                        {{"type", "BoxCollider"},
                         {"isTrigger", true},
                         {"size", V3(sizeX - kTriggerInset, 0.2, sizeZ - kTriggerInset)}},
                        "PlayableObjectTrigger"));

    // Rest k: where the root sits there, and where its marker sits relative to the root.
    struct Rest {
      // The cells the piece has moved from its start.
      Cell shift;
      // The marker's board cell while the piece is at its start; it becomes local to the root only
      // when the corner subtracts the centre.
      Cell markerOffset;
    };
    // The start comes first with no shift. A piece without a marker uses its screw cell instead,
    // so every piece has at least one corner.
    std::vector<Rest> rests{{Cell{}, p.marker.value_or(p.screw)}};
    // For cells i = 2..3, a rest with shift 2 and marker 4 gives offset 2 and local x 2 - 2.5 =
    // -0.5. At that rest the root is at 4.5, and the corner lands on cell 4 as asked.
    for (const RestSpec& r : p.rests) rests.push_back({r.shift, r.marker - r.shift});
    Json corners = Json::array();
    for (size_t k = 0; k < rests.size(); ++k) {
      // The object and its component get separate ids; the piece's corner list holds the
      // component's. The corner also stores the world position of the root at this rest, which for
      // the first one equals the piece's starting position.
      const int64_t cornerObj = Id(), cornerComp = Id();
      const Rest& r = rests[k];
      Json corner = {{"id", cornerObj},
                     {"name", "Corner " + std::to_string(k + 1)},
                     {"layer", kPartLayer},
                     {"transform", {{"position", V3(r.markerOffset.i - ci, kLowMarkerY, r.markerOffset.j - cj)}}},
                     {"components", Json::array({sphere(),
                                                 {{"type", "PlayableObjectCorner"},
                                                  {"id", cornerComp},
                                                  {"playableObject", Ref(pieceId)},
                                                  {"movementCorner", V3(X(ci + r.shift.i), kPieceY, Z(cj + r.shift.j))},
                                                  {"colliderId", static_cast<int>(k + 1)}}})}};
      corners.push_back(Ref(cornerComp));
      kids.push_back(std::move(corner));
    }

    Json piece = {{"type", "PlayableObject"},
                  {"id", pieceId},
                  {"playableObjectColor", static_cast<int>(p.color)},
                  {"playableObjectID", p.id},
                  {"objectBody", Ref(bodyId)},
                  {"playableObjectType", p.gold ? 1 : 0},
                  {"corners", std::move(corners)},
                  {"screwObject", Ref(screwId)}};
    // Applied after the generated fields, so a style field of the same name replaces the value set
    // above.
    for (auto it = s_.pieceFields.begin(); it != s_.pieceFields.end(); ++it) piece[it.key()] = it.value();
    Json comps = Json::array(
        {std::move(piece),
         {{"type", "PlayableObjectCollision"}, {"playableObject", Ref(pieceId)}},
         {{"type", "PlayableObjectCollider"}, {"playableObject", Ref(pieceId)}},
         {{"type", "Rigidbody"}, {"id", bodyId}, {"isKinematic", true}, {"useGravity", false}, {"drag", 20},
          {"constraints", kPieceConstraints}},
         {{"type", "BoxCollider"}, {"size", V3(SolidLength(sizeX), kPieceHeight, SolidLength(sizeZ))}}});
    // The root's position matches the centre used for the children; changing one without the other
    // would shift the markers off their holes.
    return {{"id", rootId},
            {"name", name},
            {"layer", kPieceLayer},
            {"transform", {{"position", V3(X(ci), kPieceY, Z(cj))}}},
            {"components", std::move(comps)},
            {"children", std::move(kids)}};
  }

  Json Obstacle(const ObstacleSpec& o, size_t index) {
    // A dynamic obstacle is moved by physics and gets gravity, drag and locked rotation; a static
    // one is kinematic and needs none of these.
    const bool dynamic = o.kind == ObstacleKind::Dynamic;
    const int64_t rootId = Id(), bodyId = Id();
    Json body = {{"type", "Rigidbody"}, {"id", bodyId}, {"isKinematic", !dynamic}, {"useGravity", dynamic}};
    if (dynamic) {
      body["constraints"] = kObstacleConstraints;
      body["drag"] = s_.dynamicObstacleDrag;
    }
    // The box stands on the ground and reaches 0.3, above the 0.2 underside of a piece's solid
    // box, so the two can collide.
    return {{"id", rootId},
            {"name", "Obstacle " + std::to_string(index) + (dynamic ? " Dynamic" : " Static")},
            {"layer", kObstacleLayer},
            {"transform", {{"position", V3(X(o.cell.i), 0, Z(o.cell.j))}}},
            {"components", Json::array({{{"type", "ObstacleObject"},
                                         {"obstacleObjectType", static_cast<int>(o.kind)},
                                         {"obstacleBody", Ref(bodyId)}},
                                        std::move(body),
                                        {{"type", "BoxCollider"}, {"size", V3(0.6, 0.3, 0.6)}, {"center", V3(0, 0.15, 0)}}})},
            {"children", Json::array({Visual("Model", "box", V3(0, 0.15, 0), V3(0.6, 0.3, 0.6),
                                             dynamic ? s_.dynamicObstacleMaterial : s_.staticObstacleMaterial,
                                             kObstacleLayer)})}};
  }

  // Both are references: the board and the style must outlive the Builder, which BoardObjects
  // ensures by finishing the run within the call.
  const Board& b_;
  const BoardStyle& s_;
  int64_t next_;
};

// The largest id any object or component of `objects` uses (templates have their own ids).
int64_t MaxId(const Json& objects) {
  // With no ids at all the result stays at the minimum, so a scene without ids passes the range
  // check in ExpandBoards.
  int64_t top = INT64_MIN;
  if (!objects.is_array()) return top;
  for (const Json& o : objects) {
    if (!o.is_object()) continue;
    if (auto it = o.find("id"); it != o.end() && it->is_number_integer()) top = std::max(top, it->get<int64_t>());
    if (auto it = o.find("components"); it != o.end() && it->is_array())
      for (const Json& c : *it)
        if (c.is_object())
          if (auto id = c.find("id"); id != c.end() && id->is_number_integer()) top = std::max(top, id->get<int64_t>());
    // Children can nest to any depth and carry ids of their own, so they are searched in the same
    // way.
    if (auto it = o.find("children"); it != o.end()) top = std::max(top, MaxId(*it));
  }
  return top;
}

// Tests only that the key is there; the callers check the type of its value.
bool IsBoardEntry(const Json& o) { return o.is_object() && o.contains("board"); }

}  // namespace

std::optional<Board> LoadBoard(const std::filesystem::path& assetsDir, const std::string& name, std::string* error) {
  std::string label = "boards/" + name + ".json";
  // Must come before the path is built from the name.
  if (!PlainName(name)) {
    if (error) *error = "board name '" + name + "' is not a plain name (letters, digits, '_' and '-')";
    return std::nullopt;
  }
  auto text = detail::ReadFile(assetsDir / "boards" / (name + ".json"), kMaxBoardFileBytes);
  if (!text) {
    if (error) *error = label + ": no such board file";
    return std::nullopt;
  }
  return ParseBoard(*text, label, error);
}

std::optional<BoardStyle> LoadBoardStyle(const std::filesystem::path& assetsDir, std::string* error) {
  const std::string label = "resources/BoardSettings.json";
  auto fail = [&](const std::string& why) -> std::optional<BoardStyle> {
    if (error) *error = label + ": " + why;
    return std::nullopt;
  };
  auto text = detail::ReadFile(assetsDir / "resources" / "BoardSettings.json", 64 * 1024);
  if (!text) return fail("missing");
  // With exceptions turned off, bad syntax gives a discarded value, which the next line tests.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  BoardStyle s;
  // Optional: without it no fields are added to the pieces. The names inside are copied as they
  // are and not checked here.
  if (auto it = j.find("piece"); it != j.end()) {
    if (!it->is_object()) return fail("piece: expected an object of PlayableObject fields");
    s.pieceFields = *it;
  }
  auto text_of = [&](const Json& m, const char* key, std::string& out) -> bool {
    auto it = m.find(key);
    if (it == m.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  auto m = j.find("materials");
  if (m == j.end() || !m->is_object()) return fail("materials: expected an object of material names");
  // All eight names are required and the first one missing is reported. A new material in
  // BoardStyle needs an entry here, or it keeps its default unnoticed.
  for (auto [key, out] : {std::pair{"plate", &s.plateMaterial}, {"frame", &s.frameMaterial}, {"hole", &s.holeMaterial},
                          {"peg", &s.pegMaterial}, {"screw", &s.screwMaterial}, {"gold", &s.goldMaterial},
                          {"staticObstacle", &s.staticObstacleMaterial}, {"dynamicObstacle", &s.dynamicObstacleMaterial}})
    if (!text_of(*m, key, *out)) return fail(std::string("materials.") + key + ": expected a material name");
  // Optional, but a value that is present must be in range; otherwise the default of BoardStyle
  // stays.
  if (auto it = j.find("dynamicObstacleDrag"); it != j.end()) {
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1000)
      return fail("dynamicObstacleDrag: expected a number 0..1000");
    s.dynamicObstacleDrag = it->get<float>();
  }
  return s;
}

Json BoardObjects(const Board& board, const BoardStyle& style, int64_t firstId) {
  return Builder(board, style, firstId).Run();
}

// Only reads names from the top-level objects and loads no files. An entry whose name is not a
// string is skipped, whereas ExpandBoards throws on it.
std::vector<std::string> BoardNames(const Json& scene) {
  std::vector<std::string> out;
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return out;
  for (const Json& o : scene["objects"])
    if (IsBoardEntry(o) && o["board"].is_string()) out.push_back(o["board"].get<std::string>());
  return out;
}

void ExpandBoards(Json& scene, const std::filesystem::path& assetsDir) {
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return;
  Json& objects = scene["objects"];
  auto entry = std::find_if(objects.begin(), objects.end(), IsBoardEntry);
  // A scene without a board entry is left untouched.
  if (entry == objects.end()) return;
  if (std::count_if(objects.begin(), objects.end(), IsBoardEntry) > 1)
    throw std::runtime_error("a scene holds one board entry at most");
  // Extra keys beside the name would be lost when the entry is replaced, so they are refused.
  if (entry->size() != 1 || !(*entry)["board"].is_string())
    throw std::runtime_error("a board entry is {\"board\": \"<name>\"} and nothing else");
  const std::string name = (*entry)["board"].get<std::string>();
  // An equal id in the scene would make a reference between the board's parts ambiguous.
  if (MaxId(objects) >= kFirstBoardId)
    throw std::runtime_error("ids from " + std::to_string(kFirstBoardId) + " up are kept for the board's objects");

  std::string error;
  auto board = LoadBoard(assetsDir, name, &error);
  if (!board) throw std::runtime_error(error);
  auto style = LoadBoardStyle(assetsDir, &error);
  if (!style) throw std::runtime_error(error);
  Json expanded = BoardObjects(*board, *style);

  // The checks and loads above throw before anything is moved, so a board that fails to load
  // leaves the scene as it was. The list is rebuilt in order, and objects before and after the
  // entry keep their places.
  Json result = Json::array();
  for (Json& o : objects) {
    if (!IsBoardEntry(o)) {
      result.push_back(std::move(o));
      continue;
    }
    for (Json& b : expanded) result.push_back(std::move(b));
  }
  objects = std::move(result);
}

}  // namespace game::board
