// The board expander through the real scene loader: the objects a board becomes (names, layers,
// components, child order, references), scenes and boards it refuses, and the physics of the
// expanded board against the slide timing the solver assumes.

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/board/board_expander.h"
#include "game/board/register.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace game::board {
namespace {

using namespace engine;

// Stand-ins of the gameplay components: the same type names and fields, and a journal of the
// physics events they receive.
struct Journal {
  // Lines stay in the order the events arrive and pile up until a test clears them.
  std::vector<std::string> lines;
  bool Has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
};

// Stays silent until a test points it at a journal. The loader creates these components, so the
// pointer can be set only after the scene is loaded.
class Recorder : public Component {
 public:
  Journal* journal = nullptr;
  // Only the start of a contact is noted. Two objects that stay together add no further lines
  // through these handlers.
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnCollisionEnter(const Collision& c) override { Note("touch", *c.collider); }

 private:
  // The receiver comes first, as in "Hole 3 0 enter ScrewTip". When both sides carry a recorder,
  // one contact therefore gives two mirrored lines.
  void Note(const char* what, const Collider& other) {
    if (journal) journal->lines.push_back(gameObject().Name() + " " + what + " " + other.gameObject().Name());
  }
};

// Keeps what the board wrote into a marker: the piece it belongs to, the position of that piece at
// the rest, and the number of the rest.
class StandInCorner : public Recorder {
 public:
  Ref<Component> playableObject;
  Vec3 movementCorner{};
  int colliderId = 0;
  void Fields(FieldArchive& a) override {
    a("playableObject", playableObject);
    a("movementCorner", movementCorner);
    a("colliderId", colliderId);
  }
};

// Shared by the parts of a piece whose only checked field is the reference back to the piece.
class StandInPart : public Recorder {
 public:
  Ref<Component> playableObject;
  void Fields(FieldArchive& a) override { a("playableObject", playableObject); }
};

// Is not a recorder itself. Events on the root of a piece are noted by the part components that
// sit beside it.
class StandInPiece : public Component {
 public:
  // The tests expect ids and types from 0 up, so -1 makes a field the board failed to fill show up
  // instead of passing as a real 0.
  int playableObjectColor = -1, playableObjectID = -1, playableObjectType = -1;
  Ref<Rigidbody> objectBody;
  std::vector<Ref<StandInCorner>> corners;
  Ref<GameObject> screwObject;
  float objectReverseDuration = 0;
  std::string objectReverseEase;
  Json speedCurve;
  void Fields(FieldArchive& a) override {
    a("playableObjectColor", playableObjectColor);
    a("playableObjectID", playableObjectID);
    a("playableObjectType", playableObjectType);
    a("objectBody", objectBody);
    a("corners", corners);
    a("screwObject", screwObject);
    a("objectReverseDuration", objectReverseDuration);
    a("objectReverseEase", objectReverseEase);
  }
};

// Records no events; it only keeps the fields, so that the type number and the body reference can
// be compared.
class StandInObstacle : public Component {
 public:
  int obstacleObjectType = -1;
  Ref<Rigidbody> obstacleBody;
  void Fields(FieldArchive& a) override {
    a("obstacleObjectType", obstacleObjectType);
    a("obstacleBody", obstacleBody);
  }
};

// For components that take no fields from the board but still have to report their events.
class Plain : public Recorder {};

// One class per registered name (the registry names a component by its class).
template <int>
class PartOf : public StandInPart {};
template <int>
class PlainOf : public Plain {};

class ExpanderTest : public ::testing::Test {
 protected:
  // The order matters: the assets must be in place before the engine is configured with them, and
  // the component names must be registered before a scene that uses them is loaded.
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(assets() / "boards");
    fs::create_directories(assets() / "scenes");
    // Materials and the board style come from the real content, while boards and scenes are
    // written by each test. Working on a copy lets a test delete a resource without touching the
    // source.
    fs::copy(fs::path(BOLT_ASSETS_DIR) / "resources", assets() / "resources", fs::copy_options::recursive);
    EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;  // one 0.02 s physics step per frame
    cfg.assetsDir = assets();
    cfg.dataDir = folder.Path() / "data";
    cfg.usePreferences = false;
    eng = std::make_unique<Engine>(cfg);
    physics::Install(*eng);
    render::RegisterComponents(eng->Registry());
    auto& r = eng->Registry();
    // These strings are also what Types() returns through the registry, so the component lists in
    // the tests are written in them.
    r.Add<StandInPiece>("PlayableObject");
    r.Add<PartOf<0>>("PlayableObjectCollision");
    r.Add<PartOf<1>>("PlayableObjectCollider");
    r.Add<PartOf<2>>("PlayableObjectScrewCollider");
    r.Add<PartOf<3>>("PlayableObjectTrigger");
    r.Add<StandInCorner>("PlayableObjectCorner");
    r.Add<PlainOf<0>>("ScrewCollider");
    r.Add<PlainOf<1>>("RayCaster");
    r.Add<StandInObstacle>("ObstacleObject");
    Install(*eng);
  }

  std::filesystem::path assets() const { return folder.Path() / "assets"; }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(assets() / rel) << text; }
  // Each call overwrites the same scene file, which is why the expected load errors carry
  // "Test.json:". The result can be inspected as soon as the call returns.
  bool Load(const std::string& sceneText, std::string* error = nullptr) {
    Write("scenes/Test.json", sceneText);
    return eng->Scenes().LoadNow("Test", LoadSceneMode::Single, error);
  }
  // Needs a loaded scene. After a refused load the active scene is null, so call this only once
  // Load has succeeded.
  std::vector<GameObject*> Roots() const { return eng->world().ActiveScene()->roots; }
  // Searches the top level only and returns null when nothing matches. Objects deeper down are
  // reached through Child or Find.
  GameObject* Root(const std::string& name) const {
    for (GameObject* g : Roots())
      if (g->Name() == name) return g;
    return nullptr;
  }
  std::string TypeOf(const Component& c) const { return eng->Registry().NameOf(c); }
  // Keeps the order of the components, so comparing with a list checks their order as well as
  // their presence. A component whose type has no registered name drops out along with the
  // transform.
  std::vector<std::string> Types(const GameObject& g) const {
    std::vector<std::string> out;
    for (auto& c : g.Components()) out.push_back(TypeOf(*c));
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());  // the transform
    return out;
  }
  // Keeps sibling order, which Child relies on: index 2 of a piece, for example, is its ScrewTip.
  static std::vector<std::string> ChildNames(const GameObject& g) {
    std::vector<std::string> out;
    for (Transform* t : g.transform().Children()) out.push_back(t->gameObject().Name());
    return out;
  }
  static GameObject& Child(const GameObject& g, int i) { return g.transform().GetChild(i)->gameObject(); }

  // Members are destroyed in reverse order, so the engine goes first, while the log capture and
  // the folder with its assets still exist.
  bolt_test::TempFolder folder;
  bolt_test::LogCapture logs;
  std::unique_ptr<Engine> eng;
};

// Positions are sums of floats, so they are compared to within a tenth of a millimetre instead of
// exactly.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

// 3 x 4: a gold two-cell piece with a second rest, a one-cell piece, a peg, two obstacles.
constexpr const char* kBoard = R"({
  "size": [3, 4],
  "holes": [[2, 3], [1, 3], [2, 0]],
  "pegs": [[1, 2]],
  "pieces": [
    { "id": 0, "color": "Red", "cells": [[0, 0], [0, 1]], "screw": [0, 1], "gold": true, "marker": [2, 0],
      "rests": [ { "shift": [0, 2], "marker": [2, 3] } ] },
    { "id": 1, "color": "Blue", "cells": [[1, 0]], "screw": [1, 0] }
  ],
  "obstacles": [ { "kind": "static", "cell": [2, 1] }, { "kind": "dynamic", "cell": [2, 2] } ]
})";

// The expected positions follow from centring the board on the origin with cells 1 m apart: world
// = cell - (size - 1) / 2. On this 3 x 4 board that is x - 1 and z - 1.5, so cell (2, 3) lies at
// (1, 1.5).
TEST_F(ExpanderTest, BoardBecomesTheAgreedHierarchy) {
  Write("boards/Small.json", kBoard);
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Before", "id": 5}, {"board": "Small"}, {"name": "After"}]})", &error))
      << error;

  std::vector<std::string> names;
  for (GameObject* g : Roots()) names.push_back(g->Name());
  // The board's objects take the place of its entry, so Before and After keep their positions
  // around them.
  EXPECT_EQ(names, (std::vector<std::string>{"Before", "Ground", "Board", "Piece 0 Red", "Piece 1 Blue",
                                             "Obstacle 0 Static", "Obstacle 1 Dynamic", "After"}));

  GameObject& ground = *Root("Ground");
  EXPECT_EQ(ground.Layer(), 6);
  EXPECT_EQ(Types(ground), (std::vector<std::string>{"BoxCollider", "RayCaster"}));
  auto* gbox = ground.GetComponent<BoxCollider>();
  EXPECT_FALSE(gbox->IsTrigger());
  EXPECT_NEAR(gbox->Center().y + gbox->Size().y / 2, 0, 1e-6);  // top face at y = 0
  EXPECT_NEAR(gbox->Size().x, 3 + 6, 1e-6);
  EXPECT_NEAR(gbox->Size().z, 4 + 6, 1e-6);

  // Piece 0: cells x = -1, z = -1.5 and -0.5 (centre z = -1); its root and parts.
  GameObject& p0 = *Root("Piece 0 Red");
  EXPECT_EQ(p0.Layer(), 7);
  ExpectNear(p0.transform().Position(), {-1, 0.35f, -1});
  EXPECT_EQ(Types(p0), (std::vector<std::string>{"PlayableObject", "PlayableObjectCollision", "PlayableObjectCollider",
                                                 "Rigidbody", "BoxCollider"}));
  auto* rb = p0.GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_FLOAT_EQ(rb->Drag(), 20);
  // A piece can move only across the board: it neither turns nor rises or sinks.
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
  auto* box = p0.GetComponent<BoxCollider>();
  EXPECT_FALSE(box->IsTrigger());
  // Kept short enough to clear its neighbours when drawn 10 % larger while held.
  ExpectNear(box->Size(), {0.9f, 0.3f, 2.08f / 1.1f});
  EXPECT_EQ(ChildNames(p0), (std::vector<std::string>{"Model", "Screw", "ScrewTip", "Trigger", "Corner 1", "Corner 2"}));

  GameObject& model = Child(p0, 0);
  EXPECT_EQ(model.Layer(), 7);
  EXPECT_EQ(ChildNames(model), (std::vector<std::string>{"Mesh", "Gold"}));
  auto* mesh = Child(model, 0).GetComponent<MeshRenderer>();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->SharedMaterial(), Resources::Load<Material>("Materials/Pieces/Red"));
  // Without this check, the comparison above would also pass if both materials were null.
  EXPECT_TRUE(mesh->SharedMaterial());
  // The drawn mesh is 1.9 m long, slightly more than the solid box at 2.08 / 1.1 = 1.891 m. Only
  // the box decides what the piece touches.
  ExpectNear(Child(model, 0).transform().LocalScale(), {0.9f, 0.3f, 1.9f});
  EXPECT_TRUE(Child(p0, 1).GetComponent<MeshRenderer>());  // the screw head

  GameObject& tip = Child(p0, 2);
  EXPECT_EQ(tip.Layer(), 9);
  EXPECT_EQ(Types(tip), (std::vector<std::string>{"SphereCollider", "PlayableObjectScrewCollider"}));
  ExpectNear(tip.transform().Position(), {-1, 0.05f, -0.5f});  // under the screw cell (0, 1)
  EXPECT_TRUE(tip.GetComponent<SphereCollider>()->IsTrigger());
  // Centred at y = 0.05, the tip reaches up to 0.2, which is just where the solid box begins (0.35
  // - 0.15).
  EXPECT_FLOAT_EQ(tip.GetComponent<SphereCollider>()->Radius(), 0.15f);

  GameObject& trig = Child(p0, 3);
  EXPECT_EQ(Types(trig), (std::vector<std::string>{"BoxCollider", "PlayableObjectTrigger"}));
  ExpectNear(trig.transform().Position(), {-1, 0.6f, -1});
  // The trigger is 0.3 m shorter than the cells it covers in both directions: 1 - 0.3 = 0.7 and 2
  // - 0.3 = 1.7. Its sides therefore lie 0.15 m inside the cell edges.
  ExpectNear(trig.GetComponent<BoxCollider>()->Size(), {0.7f, 0.2f, 1.7f});

  auto* piece = p0.GetComponent<StandInPiece>();
  EXPECT_EQ(piece->playableObjectColor, 6);
  EXPECT_EQ(piece->playableObjectID, 0);
  EXPECT_EQ(piece->playableObjectType, 1);
  EXPECT_EQ(piece->objectBody.Get(), rb);
  EXPECT_EQ(piece->screwObject.Get(), &Child(p0, 1));
  EXPECT_FLOAT_EQ(piece->objectReverseDuration, 0.25f);
  EXPECT_EQ(piece->objectReverseEase, "OutQuad");
  ASSERT_EQ(piece->corners.size(), 2u);
  // The markers follow Model, Screw, ScrewTip and Trigger, so marker k is child 4 + k. Their
  // colliderId counts from 1, not from 0.
  for (int k = 0; k < 2; ++k) {
    StandInCorner* c = piece->corners[static_cast<size_t>(k)].Get();
    ASSERT_TRUE(c);
    EXPECT_EQ(&c->gameObject(), &Child(p0, 4 + k));
    EXPECT_EQ(c->colliderId, k + 1);
    EXPECT_EQ(c->playableObject.Get(), piece);
    EXPECT_EQ(c->gameObject().Layer(), 9);
  }
  // Rest 1 at the start, its marker on hole (2, 0); rest 2 two cells up, its marker on hole (2, 3).
  ExpectNear(piece->corners[0]->movementCorner, {-1, 0.35f, -1});
  ExpectNear(piece->corners[0]->gameObject().transform().Position(), {1, 0.05f, -1.5f});
  // This is where the root of the piece stands at the second rest: the start at z = -1 plus the
  // shift of two cells gives z = 1.
  ExpectNear(piece->corners[1]->movementCorner, {-1, 0.35f, 1});
  // The marker is a child and travels with the piece, so at the start it sits two cells short of
  // its hole, at z = -0.5. Adding the shift of 2 brings it to 1.5, the centre of hole (2, 3).
  ExpectNear(piece->corners[1]->gameObject().transform().Position() + Vec3{0, 0, 2}, {1, 0.05f, 1.5f});
  EXPECT_EQ(Child(p0, 2).GetComponent<StandInPart>()->playableObject.Get(), piece);

  GameObject& p1 = *Root("Piece 1 Blue");
  EXPECT_EQ(ChildNames(Child(p1, 0)), (std::vector<std::string>{"Mesh"}));  // not gold
  EXPECT_EQ(ChildNames(p1), (std::vector<std::string>{"Model", "Screw", "ScrewTip", "Trigger", "Corner 1"}));
  // A piece with one rest keeps its (switched-off) marker under its screw.
  ExpectNear(Child(p1, 4).transform().Position(), Child(p1, 2).transform().Position());

  // The board: a hole trigger per hole, a peg trigger per interior and border peg.
  GameObject& board = *Root("Board");
  EXPECT_EQ(ChildNames(board), (std::vector<std::string>{"Plate", "Frame", "Holes", "Pegs"}));
  GameObject& hole = board.transform().Find("Holes/Hole 2 3")->gameObject();
  EXPECT_EQ(hole.Layer(), 8);
  EXPECT_EQ(Types(hole), (std::vector<std::string>{"SphereCollider", "ScrewCollider"}));
  ExpectNear(hole.transform().Position(), {1, 0, 1.5f});
  EXPECT_TRUE(hole.GetComponent<SphereCollider>()->IsTrigger());
  // The same height as the screw tip, so a tip standing over the hole meets it centre to centre.
  EXPECT_NEAR(hole.GetComponent<SphereCollider>()->Center().y, 0.05, 1e-6);
  GameObject& pegs = board.transform().Find("Pegs")->gameObject();
  // One interior peg plus the ring around the 3 x 4 board: two rows of 3 + 2 = 5, corners
  // included, and two columns of 4.
  EXPECT_EQ(pegs.transform().Children().size(), 1u + 2 * 5 + 2 * 4);
  GameObject& peg = board.transform().Find("Pegs/Peg 1 2")->gameObject();
  EXPECT_EQ(Types(peg), (std::vector<std::string>{"BoxCollider", "ScrewCollider"}));
  ExpectNear(peg.GetComponent<BoxCollider>()->Size(), {0.3f, 0.6f, 0.3f});
  // With a height of 0.6 the peg spans y from 0.3 to 0.9. That covers the piece's trigger at 0.5
  // to 0.7 and leaves the screw tip, which ends at 0.2, passing underneath.
  EXPECT_NEAR(peg.GetComponent<BoxCollider>()->Center().y, 0.6, 1e-6);
  EXPECT_EQ(ChildNames(peg), (std::vector<std::string>{"Mesh"}));
  GameObject& border = board.transform().Find("Pegs/Border -1 4")->gameObject();
  EXPECT_TRUE(border.transform().Children().empty());  // the frame shows the border
  ExpectNear(border.transform().Position(), {-2, 0, 2.5f});

  for (const char* name : {"Obstacle 0 Static", "Obstacle 1 Dynamic"}) {
    GameObject& ob = *Root(name);
    bool dynamic = std::string(name).find("Dynamic") != std::string::npos;
    EXPECT_EQ(ob.Layer(), 10);
    EXPECT_EQ(Types(ob), (std::vector<std::string>{"ObstacleObject", "Rigidbody", "BoxCollider"}));
    auto* o = ob.GetComponent<StandInObstacle>();
    // The type number is unrelated to the number in the name: Obstacle 0 is static and has type 1,
    // Obstacle 1 is dynamic and has type 0.
    EXPECT_EQ(o->obstacleObjectType, dynamic ? 0 : 1);
    EXPECT_EQ(o->obstacleBody.Get(), ob.GetComponent<Rigidbody>());
    EXPECT_EQ(ob.GetComponent<Rigidbody>()->IsKinematic(), !dynamic);
    EXPECT_EQ(ob.GetComponent<Rigidbody>()->UseGravity(), dynamic);
    EXPECT_EQ(ChildNames(ob), (std::vector<std::string>{"Model"}));
    EXPECT_TRUE(Child(ob, 0).GetComponent<MeshRenderer>());
  }
  // The streamed part runs only when the check fails, and then at least one line exists, so
  // front() is not called on an empty list.
  EXPECT_FALSE(logs.Contains("ERROR")) << logs.lines.front();
}

// Holds plain pointers to string literals, which live as long as the program, so the test
// framework can copy the cases freely.
struct RefusedCase {
  const char* name;
  const char* scene;
  const char* board;  // written as boards/Bad.json when given
  const char* error;  // the end of the load error
};

// GoogleTest finds this function through the namespace of its argument and then shows the case
// name instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public ExpanderTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, SceneFailsWithOneLine) {
  const RefusedCase& c = GetParam();
  // Cases without board text leave Bad.json absent. ExtraKey, TwoBoards and IdInBoardRange still
  // expect their own message and not the one for a missing file, which shows that the scene is
  // checked before the board is read.
  if (c.board) Write("boards/Bad.json", c.board);
  std::string error;
  EXPECT_FALSE(Load(c.scene, &error));
  // Only the end is compared, so the loader may put text in front. The size test has to come
  // first: with a shorter error the unsigned subtraction would wrap round.
  EXPECT_TRUE(error.size() >= strlen(c.error) && error.compare(error.size() - strlen(c.error), std::string::npos, c.error) == 0)
      << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(eng->world().ActiveScene(), nullptr);  // nothing of it was built
}

// In LeavesTheFolder the file it points at does exist, since Load has just written
// scenes/Test.json, so the name itself must be what is refused. IdInBoardRange hides the id in a
// child to show that nested objects are checked as well. The case names become part of the test
// names, so they have to be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Refused,
    ::testing::Values(
        RefusedCase{"BadField", R"({"objects": [{"board": "Bad"}]})",
                    R"({"size": [3, 3], "holes": [], "pieces": [{"id": 0, "color": "Red", "cells": [[0, 0]], "screw": [1, 1]}]})",
                    "Test.json: boards/Bad.json: pieces[0].screw: not one of the piece's cells"},
        RefusedCase{"MissingFile", R"({"objects": [{"board": "Nowhere"}]})", nullptr,
                    "Test.json: boards/Nowhere.json: no such board file"},
        RefusedCase{"LeavesTheFolder", R"({"objects": [{"board": "../scenes/Test"}]})", nullptr,
                    "Test.json: board name '../scenes/Test' is not a plain name (letters, digits, '_' and '-')"},
        RefusedCase{"NotAName", R"({"objects": [{"board": 7}]})", nullptr,
                    "Test.json: a board entry is {\"board\": \"<name>\"} and nothing else"},
        RefusedCase{"ExtraKey", R"({"objects": [{"board": "Bad", "name": "x"}]})", nullptr,
                    "Test.json: a board entry is {\"board\": \"<name>\"} and nothing else"},
        RefusedCase{"TwoBoards", R"({"objects": [{"board": "Bad"}, {"board": "Bad"}]})", nullptr,
                    "Test.json: a scene holds one board entry at most"},
        RefusedCase{"IdInBoardRange", R"({"objects": [{"board": "Bad"}, {"name": "x", "children": [{"id": 1000000}]}]})",
                    nullptr, "Test.json: ids from 1000000 up are kept for the board's objects"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Calls the expander directly, without the loader, so that the JSON can be compared before and
// after. The template entry must come through unresolved.
TEST_F(ExpanderTest, SceneWithoutBoardIsUntouched) {
  Json scene = Json::parse(R"({"objects": [{"name": "A", "id": 1}, {"template": "LevelSystems"}]})");
  Json before = scene;
  ExpandBoards(scene, assets());
  EXPECT_EQ(scene, before);
}

// The board text is the same one that loads in the hierarchy test, so the deleted style file is
// the only reason left to fail.
TEST_F(ExpanderTest, MissingStyleNamesItsFile) {
  Write("boards/Small.json", kBoard);
  std::filesystem::remove(assets() / "resources" / "BoardSettings.json");
  std::string error;
  EXPECT_FALSE(Load(R"({"objects": [{"board": "Small"}]})", &error));
  EXPECT_NE(error.find("resources/BoardSettings.json: missing"), std::string::npos) << error;
}

// The slide timing the solver assumes, against the physics of an expanded board: three pieces
// pushed along +x in 1 cm steps meet a hole, a peg and another piece three cells ahead. The
// screw tip reaches the hole 0.7 m into the third step, the trigger the peg 0.5 m into it, the
// solid box the other piece 0.1 m into it; nothing meets anything it should not.
TEST_F(ExpanderTest, ExpandedPhysicsMatchesSlideTiming) {
  // Each of the first three rows is a lane with its own target at x = 3, exactly three cells ahead
  // of the piece that starts at x = 0.
  Write("boards/Lanes.json", R"({
    "size": [5, 3], "holes": [[3, 0]], "pegs": [[3, 1]],
    "pieces": [
      { "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0] },
      { "id": 1, "color": "Blue", "cells": [[0, 1]], "screw": [0, 1] },
      { "id": 2, "color": "Green", "cells": [[0, 2]], "screw": [0, 2] },
      { "id": 3, "color": "Pink", "cells": [[3, 2]], "screw": [3, 2] }
    ]})");
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [{"board": "Lanes"}]})", &error)) << error;
  Journal journal;
  // Holes and pegs get the journal too, not just the pieces, so both sides of each contact are
  // written down.
  for (GameObject* root : Roots())
    for (Recorder* r : root->GetComponentsInChildren<Recorder>(true)) r->journal = &journal;
  // The gameplay switches off the marker of the current rest; so do we.
  for (const char* p : {"Piece 0 Red", "Piece 1 Blue", "Piece 2 Green", "Piece 3 Pink"})
    Root(p)->transform().Find("Corner 1")->gameObject().SetActive(false);
  // One step with nothing moved shows that no objects touch at the start. Whatever is recorded
  // later was caused by the slides.
  eng->Step();
  ASSERT_TRUE(journal.lines.empty()) << journal.lines.front();

  std::map<std::string, double> first;  // event line -> distance moved when first seen
  GameObject* movers[] = {Root("Piece 0 Red"), Root("Piece 1 Blue"), Root("Piece 2 Green")};
  Vec3 start[3];
  for (int k = 0; k < 3; ++k) start[k] = movers[k]->transform().Position();
  // 300 steps of 1 cm make 3 m, so each piece ends exactly on the cell of its target.
  for (int step = 1; step <= 300; ++step) {
    double d = step * 0.01;
    // The position is worked out from the start each time, so rounding errors do not add up over
    // the 300 steps.
    for (int k = 0; k < 3; ++k) movers[k]->transform().SetPosition(start[k] + Vec3{static_cast<float>(d), 0, 0});
    eng->Step();
    // The journal is not cleared between steps, so old lines come round again. emplace ignores a
    // key that is already there, which keeps the distance of the first sighting.
    for (const auto& l : journal.lines) first.emplace(l, d);
  }
  // An event that never came gives -1, far from each expected distance, so its check fails.
  // Testing count first keeps first[line] from adding an entry.
  auto at = [&](const std::string& line) { return first.count(line) ? first[line] : -1.0; };
  // The tip meets the hole when their centres are 0.3 m apart: 3 - 0.3 = 2.7. The tolerance of
  // 0.015 leaves room for the contact to be noticed one 1 cm step late.
  EXPECT_NEAR(at("Hole 3 0 enter ScrewTip"), 2.7, 0.015);
  // Half the trigger and half the peg make 0.35 + 0.15 = 0.5, so they meet at 3 - 0.5 = 2.5.
  EXPECT_NEAR(at("Peg 3 1 enter Trigger"), 2.5, 0.015);
  // Two solid boxes 0.9 m wide touch when their centres are 0.9 m apart: 3 - 0.9 = 2.1.
  EXPECT_NEAR(at("Piece 2 Green touch Piece 3 Pink"), 2.1, 0.015);
  std::set<std::string> expected = {"Hole 3 0 enter ScrewTip", "ScrewTip enter Hole 3 0", "Peg 3 1 enter Trigger",
                                    "Trigger enter Peg 3 1", "Piece 2 Green touch Piece 3 Pink",
                                    "Piece 3 Pink touch Piece 2 Green",
                                    // the body's own object hears its parts' triggers too
                                    "Piece 0 Red enter Hole 3 0", "Piece 1 Blue enter Peg 3 1"};
  // This loop catches extra events only. That the three main ones happened at all is ensured by
  // the distance checks above.
  for (const auto& [line, d] : first) EXPECT_TRUE(expected.count(line)) << "unexpected: " << line << " at " << d;
}

// Held and sliding pieces are drawn 10 % larger, colliders included: even then a piece stays clear
// of the pieces just beyond its ends, beside it and diagonally ahead, whatever its length (the
// solver counts only the cells a slide covers).
TEST_F(ExpanderTest, ScaledUpPiecesStayClearOfTheirNeighbours) {
  // Pieces of four, three and two cells each have a neighbour straight ahead, and others lie
  // alongside or corner to corner, such as (5, 3) and (4, 4). For the two-cell piece the margin is
  // 1 cm: its box grows to 2.08 m, 0.04 beyond its cells at each end, while the 0.9 m box of the
  // next piece starts 0.05 inside its own cell.
  Write("boards/Ends.json", R"({
    "size": [6, 7], "holes": [],
    "pieces": [
      { "id": 0, "color": "Red", "cells": [[0, 0], [1, 0], [2, 0], [3, 0]], "screw": [0, 0] },
      { "id": 1, "color": "Blue", "cells": [[4, 0]], "screw": [4, 0] },
      { "id": 2, "color": "Green", "cells": [[0, 2], [1, 2], [2, 2]], "screw": [0, 2] },
      { "id": 3, "color": "Pink", "cells": [[3, 2]], "screw": [3, 2] },
      { "id": 4, "color": "Orange", "cells": [[0, 4], [1, 4]], "screw": [0, 4] },
      { "id": 5, "color": "Yellow", "cells": [[2, 4]], "screw": [2, 4] },
      { "id": 6, "color": "Purple", "cells": [[5, 1], [5, 2], [5, 3]], "screw": [5, 1] },
      { "id": 7, "color": "DarkBlue", "cells": [[4, 4], [4, 5]], "screw": [4, 4] },
      { "id": 8, "color": "Red", "cells": [[0, 6], [1, 6], [2, 6], [3, 6]], "screw": [0, 6] },
      { "id": 9, "color": "Blue", "cells": [[0, 5], [1, 5], [2, 5], [3, 5]], "screw": [0, 5] }
    ]})");
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [{"board": "Ends"}]})", &error)) << error;
  Journal journal;
  for (GameObject* root : Roots())
    for (Recorder* r : root->GetComponentsInChildren<Recorder>(true)) r->journal = &journal;
  // Shows that the pieces are clear of each other at normal size, so a later line can be put down
  // to the scaling.
  eng->Step();
  ASSERT_TRUE(journal.lines.empty()) << journal.lines.front();
  // One piece at a time is held: each grows alone among its neighbours.
  for (const char* name : {"Piece 0 Red", "Piece 2 Green", "Piece 4 Orange", "Piece 6 Purple", "Piece 7 DarkBlue",
                           "Piece 8 Red", "Piece 9 Blue"}) {
    Root(name)->transform().SetLocalScale({1.1f, 1.1f, 1.1f});
    eng->Step();
    // Shrinks the piece and steps once more before the next one grows, so that two enlarged pieces
    // never stand side by side.
    Root(name)->transform().SetLocalScale({1, 1, 1});
    eng->Step();
    // ADD_FAILURE does not end the test, so one run lists every contact of every held piece.
    for (const auto& l : journal.lines) ADD_FAILURE() << name << " held: " << l;
    // Without this the contacts of one piece would be reported again under the names of the pieces
    // after it.
    journal.lines.clear();
  }
}

}  // namespace
}  // namespace game::board
