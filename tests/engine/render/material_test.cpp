// Materials: property ids, loading by name, per-object copies against shared materials, copies
// made when an object is copied, and renderers built from scene files.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::Resources;

// Follows a material from its property table to the renderers that use it. The resource cache
// hands out one shared Material per name, and a renderer's slot points at that object until
// Material() or Materials() is called, which swaps in a private instance. SharedMaterial() only
// reads the slot, so a test that calls Material() first sees a different object from one that does
// not. The fixture makes renderers that already hold a shared material, while the property tests
// use plain TEST because ids and a bare Material need no engine.
class MaterialTest : public engine_test::EngineTest {
 protected:
  // The base constructor has already built the engine when this body runs. Scene files name
  // components by type, so the registry has to know the render types before LoadNow reads one.
  MaterialTest() { engine::render::RegisterComponents(Eng().Registry()); }
  MeshRenderer* MakeRenderer(const char* name, Material* m) {
    auto* r = World().CreateObject(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
};

TEST(MaterialPropertyIds, AreStableDistinctAndNamed) {
  int a = Material::PropertyToID("_TopLeftColor");
  int b = Material::PropertyToID("_TopRightColor");
  EXPECT_NE(a, b);
  EXPECT_EQ(Material::PropertyToID("_TopLeftColor"), a);
  // Valid ids start above 0. The ids tried below (0, one far past those handed out, and a negative
  // one) must all give an empty name, not a read outside the table.
  EXPECT_GT(a, 0);
  EXPECT_EQ(Material::PropertyName(a), "_TopLeftColor");
  EXPECT_EQ(Material::PropertyName(0), "");
  EXPECT_EQ(Material::PropertyName(1 << 30), "");
  EXPECT_EQ(Material::PropertyName(-3), "");
}

TEST(MaterialProperties, ByNameAndIdAreTheSameSlot) {
  Material m;
  int id = Material::PropertyToID("_R");
  EXPECT_FALSE(m.HasProperty("_R"));
  EXPECT_EQ(m.GetFloat("_R"), 0.0f);
  EXPECT_EQ(m.GetColor("_Tint"), Color(0, 0, 0, 0)) << "a missing colour reads as transparent black";
  EXPECT_EQ(m.color(), Color::White()) << "no _Color: the material draws untinted";
  // Written by id and read back by name, so both routes have to reach the same slot.
  m.SetFloat(id, 0.75f);
  EXPECT_TRUE(m.HasProperty("_R"));
  EXPECT_EQ(m.GetFloat("_R"), 0.75f);
  // SetColor stores under _Color, which was absent until now, so color() stops falling back to
  // white.
  m.SetColor(Color::Red());
  EXPECT_EQ(m.GetColor("_Color"), Color::Red());
  EXPECT_TRUE(m.HasProperty(Material::PropertyToID("_Color")));
}

TEST_F(MaterialTest, LoadsByNameOnceWithItsProperties) {
  Material* red = Resources::Load<Material>("Materials/Red");
  ASSERT_NE(red, nullptr);
  // Comparing pointers shows that the second load returns the same object. Later tests depend on
  // this when they compare a slot with a freshly loaded material.
  EXPECT_EQ(red, Resources::Load<Material>("Materials/Red"));
  EXPECT_EQ(red->Shader(), "Standard");
  EXPECT_EQ(red->color(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(red->GetFloat("_Glossiness"), 0.25f);
  Material* bar = Resources::Load<Material>("Materials/Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetColor("_TopRightColor"), Color(0, 1, 0, 1));
  // HasProperty is asked because GetFloat returns 0 for a missing property too, which would hide a
  // value that was not loaded.
  EXPECT_TRUE(bar->HasProperty("_R"));
  EXPECT_FALSE(bar->IsInstance());
}

TEST_F(MaterialTest, ABrokenMaterialFileIsAnErrorNotAHalfMaterial) {
  // The capture only gathers lines logged while it is alive, so it has to exist before the load
  // that fails.
  engine_test::LogCapture log(engine::LogType::Error);
  EXPECT_EQ(Resources::Load<Material>("Materials/Broken"), nullptr);
  EXPECT_TRUE(log.Contains("Broken.json")) << "the error names the file";
  EXPECT_TRUE(log.Contains("_Color")) << "and the property";
  EXPECT_EQ(Resources::Load<Material>("Materials/Missing"), nullptr);
}

TEST_F(MaterialTest, PerObjectCopiesLeaveTheSharedMaterialAlone) {
  Material* red = Resources::Load<Material>("Materials/Red");
  MeshRenderer* a = MakeRenderer("A", red);
  MeshRenderer* b = MakeRenderer("B", red);

  // This call makes the copy: from here on a's slot holds the instance and b's slot still holds
  // red.
  Material* own = a->Material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, red);
  EXPECT_TRUE(own->IsInstance());
  EXPECT_EQ(own->Name(), "Materials/Red (Instance)");
  EXPECT_EQ(own->color(), red->color()) << "the copy starts with the shared values";
  EXPECT_EQ(a->Material(), own) << "the copy is made once";
  EXPECT_EQ(a->SharedMaterial(), own) << "the slot now holds the copy";

  own->SetColor(Color::Blue());
  EXPECT_EQ(red->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(b->SharedMaterial(), red);
  EXPECT_EQ(b->SharedMaterial()->color(), Color(1, 0, 0, 1));

  // Shared edits reach every renderer still on the shared material, not the copy.
  red->SetFloat("_Glossiness", 0.9f);
  EXPECT_FLOAT_EQ(b->SharedMaterial()->GetFloat("_Glossiness"), 0.9f);
  // The instance took 0.25 from red when it was made, so raising red to 0.9 afterwards does not
  // reach it.
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.25f);

  // Reassigning the slot keeps a handed-out copy valid (no dangling pointer for callers).
  a->SetSharedMaterial(Resources::Load<Material>("Materials/Bar"));
  // The slot no longer refers to this instance, yet it must stay alive with its blue colour
  // because a caller may still hold the pointer.
  EXPECT_EQ(own->color(), Color::Blue());
  // The slot now holds the shared Bar, so Material() makes a second instance and does not return
  // the earlier one.
  EXPECT_NE(a->Material(), own);
}

TEST_F(MaterialTest, MaterialsCopiesEverySlotAndLeavesEmptySlotsEmpty) {
  Material* red = Resources::Load<Material>("Materials/Red");
  Material* bar = Resources::Load<Material>("Materials/Bar");
  auto* r = World().CreateObject("R")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->Material(), nullptr) << "no slots: no material";
  EXPECT_EQ(r->SharedMaterial(), nullptr);
  // The null in the middle has to keep its place: if it were dropped, Bar would move from index 2
  // to 1.
  r->SetSharedMaterials({red, nullptr, bar});
  const auto& own = r->Materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_TRUE(own[0]->IsInstance());
  EXPECT_EQ(own[1], nullptr);
  EXPECT_TRUE(own[2]->IsInstance());
  EXPECT_EQ(own[2]->GetColor("_TopLeftColor"), Color(1, 0, 0, 1));
}

TEST_F(MaterialTest, ACopiedObjectGetsItsOwnCopyOfAnInstanceMaterial) {
  Material* red = Resources::Load<Material>("Materials/Red");
  MeshRenderer* original = MakeRenderer("Original", red);
  // Material() turns the slot into an instance before the object is copied, which is the case
  // where Instantiate must make a separate material.
  original->Material()->SetColor(Color::Green());
  MeshRenderer* clone = engine::Instantiate(*original);
  ASSERT_NE(clone, nullptr);
  Material* cloneMat = clone->SharedMaterial();
  ASSERT_NE(cloneMat, nullptr);
  EXPECT_NE(cloneMat, original->SharedMaterial());
  EXPECT_EQ(cloneMat->color(), Color::Green()) << "the copy keeps the values it was copied with";
  // Destroyed at once, not at the end of a frame, so the original is already gone when the clone's
  // material is read next.
  engine::World().DestroyImmediate(original->gameObject());
  EXPECT_EQ(cloneMat->color(), Color::Green()) << "and outlives the original (ASan would flag a dangling copy)";

  // A renderer on a shared material is copied onto the same shared material.
  MeshRenderer* plain = MakeRenderer("Plain", red);
  // Material() was never called on this renderer, so its slot is still shared and the clone must
  // point at the same object, not at a new instance.
  EXPECT_EQ(engine::Instantiate(*plain)->SharedMaterial(), red);
}

TEST_F(MaterialTest, SceneFilesNameComponentsAndEnumerations) {
  std::string error;
  // LoadNow has finished when it returns, so the objects can be looked up without stepping a
  // frame.
  ASSERT_TRUE(Eng().Scenes().LoadNow("Renderers", engine::LoadSceneMode::Single, &error)) << error;
  auto* piece = World().FindObjectByName("Piece");
  ASSERT_NE(piece, nullptr);
  auto* mesh = piece->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Mesh(), engine::PrimitiveMesh::Sphere);
  ASSERT_EQ(mesh->SharedMaterials().size(), 2u);
  // The material named in the scene resolves through the same cache as Resources::Load, hence the
  // equal pointers.
  EXPECT_EQ(mesh->SharedMaterials()[1], Resources::Load<Material>("Materials/Bar"));
  auto* fx = piece->GetComponent<engine::ParticleEffect>();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->BurstCount(), 7);
  EXPECT_FALSE(fx->Looping());
  EXPECT_EQ(fx->StartColor(), Color(0, 1, 0, 1));
  auto* line = World().FindObjectByName("Path")->GetComponent<engine::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), engine::Vec3(1, 2, 3));
  auto* sprite = World().FindObjectByName("Marker")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->GetSprite(), nullptr);
  EXPECT_TRUE(sprite->FlipX());
  EXPECT_EQ(sprite->SortingOrder(), 3);

  engine_test::LogCapture log(engine::LogType::Error);
  // A mesh name that is not known makes the whole load fail, with the reason returned in the error
  // string.
  EXPECT_FALSE(Eng().Scenes().LoadNow("BadMesh", engine::LoadSceneMode::Single, &error));
  EXPECT_NE(error.find("teapot"), std::string::npos) << error;
  EXPECT_NE(error.find("sphere"), std::string::npos) << "the error lists the names that work: " << error;
}

}  // namespace
