// The scene analyser's searches over a small built scene (inactive objects included), the mesh
// vertex counts against the renderer's geometry, and the field annotations as tools read them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/gl/detail/primitive_meshes.h"
#include "engine/core/field_metadata.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "partners/olvanta/ad_impression_data.h"
#include "partners/olvanta/olvanta_settings.h"
#include "qa/creative/detail/mesh_vertex_count.h"
#include "qa/creative/field_annotations.h"
#include "qa/creative/annotation_examples.h"
#include "qa/creative/recorder_data.h"
#include "qa/creative/scene_analyzer_object.h"
#include "tests/shell/shell_fixture.h"

namespace {

using engine::FieldDescription;

// Builds small scenes of renderers with known material counts and meshes, then checks which
// objects the analyser's searches return. The searches go by object, so one with several matching
// renderers appears once, and limits are exclusive. The other tests pass sample records through
// the field archive and the annotation reader: values are read from JSON, written back and
// compared, and annotations are looked up by type. Scene tests need the shell fixture's engine,
// while the plain ones work on local values.
class SceneAnalyzerTest : public shell_test::ShellTest {
 protected:
  // A root object with a renderer of `materials` slots (all `m`), optionally inactive.
  engine::GameObject* WithMaterials(const std::string& name, int materials, bool active = true,
                                    engine::PrimitiveMesh mesh = engine::PrimitiveMesh::Box) {
    auto* go = eng->world().CreateObject(name);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    // Fills the slots with the same pointer. A count of 0 still leaves a renderer on the object,
    // but with an empty material list.
    r->SetSharedMaterials(std::vector<engine::Material*>(static_cast<size_t>(materials), &shared));
    go->SetActive(active);
    return go;
  }
  // Sorted because the searches' result order is not part of what is tested. Expected lists must
  // therefore be written alphabetically.
  static std::vector<std::string> Names(const std::vector<engine::GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->Name());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Renderers hold plain pointers to these materials. As fixture members they outlive TearDown,
  // and so the use the scene makes of them.
  engine::Material shared, other;
};

TEST_F(SceneAnalyzerTest, MaterialsAboveTheLimitInactiveObjectsIncludedEachObjectOnce) {
  WithMaterials("None", 0);
  WithMaterials("One", 1);
  WithMaterials("Two", 2);
  WithMaterials("Three", 3);
  WithMaterials("TwoInactive", 2, false);
  // Two renderers over the limit on one object: listed once.
  auto* twice = WithMaterials("Twice", 2);
  auto* line = twice->AddComponent<engine::LineRenderer>();
  // The second material sits in the last slot of the second renderer, so a search that looks at
  // one renderer or one slot per object would miss it.
  line->SetSharedMaterials({&shared, &other});
  auto* analyzer = Make<SceneAnalyzerObject>("Analyzer");

  // Objects with exactly the limit are left out: "One" is missing here, and the objects with two
  // materials are missing for limit 2.
  EXPECT_EQ(Names(analyzer->FindMaterialMoreThan(1)), (std::vector<std::string>{"Three", "Twice", "Two", "TwoInactive"}));
  EXPECT_EQ(Names(analyzer->FindMaterialMoreThan(2)), (std::vector<std::string>{"Three"}));
  EXPECT_EQ(analyzer->FindMaterialMoreThan(0).size(), 5u) << "all but the renderer without materials";
  EXPECT_TRUE(analyzer->FindMaterialMoreThan(3).empty());

  // Both materials are default-built and look alike, so the search has to compare pointers, not
  // contents.
  EXPECT_EQ(Names(analyzer->FindObjectsWithMaterial(&other)), (std::vector<std::string>{"Twice"}));
  EXPECT_EQ(analyzer->FindObjectsWithMaterial(&shared).size(), 5u) << "every object with the material, once";
  // A null material gives an empty result and does not match every object.
  EXPECT_TRUE(analyzer->FindObjectsWithMaterial(nullptr).empty());
}

TEST_F(SceneAnalyzerTest, VerticesAboveTheLimitFollowTheMeshDrawn) {
  WithMaterials("Quad", 1, true, engine::PrimitiveMesh::Quad);
  WithMaterials("Box", 1, true, engine::PrimitiveMesh::Box);
  WithMaterials("Sphere", 1, false, engine::PrimitiveMesh::Sphere);
  auto* analyzer = Make<SceneAnalyzerObject>("Analyzer");
  // The quad has 6 vertices: it is left out for limit 6 and included for limit 5 below. The box
  // lies above 6 but not above 36.
  EXPECT_EQ(Names(analyzer->FindVertexMoreThan(6)), (std::vector<std::string>{"Box", "Sphere"}));
  EXPECT_EQ(Names(analyzer->FindVertexMoreThan(36)), (std::vector<std::string>{"Sphere"}));
  EXPECT_EQ(analyzer->FindVertexMoreThan(5).size(), 3u);
}

TEST(MeshVertexCount, MatchesTheGeometryTheRendererBuilds) {
  for (auto mesh : {engine::PrimitiveMesh::Box, engine::PrimitiveMesh::Cylinder, engine::PrimitiveMesh::Sphere,
                    engine::PrimitiveMesh::Plane, engine::PrimitiveMesh::Quad}) {
    const auto floats = backends::gl::detail::BuildPrimitive(mesh);
    // The renderer's data holds six floats per vertex, so a quad's 36 floats are 6 vertices. The
    // analyser's count must follow whenever the geometry changes.
    EXPECT_EQ(Qarv::Vantle::DebugSystems::detail::PrimitiveVertexCount(mesh), static_cast<int32_t>(floats.size() / 6))
        << "mesh " << static_cast<int>(mesh);
  }
}

TEST(FieldAnnotations, ToolsReadEachSampleFieldsAnnotations) {
  SeparatorExample separators;
  const auto seps = engine::DescribeAnnotatedFields(separators);
  // Fatal on a wrong count, because the loop below indexes three entries and expects them in the
  // order of the table.
  ASSERT_EQ(seps.size(), 3u);
  struct Want {
    const char* field;
    float height, spacing;
    engine::Color color;
  } want[] = {{"intField", 2, 5, {255, 0, 0, 1}}, {"boolField", 10, 1, {0, 255, 0, 1}}, {"empty", 1, 15, {0, 0, 255, 1}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seps[i].name, want[i].field);
    // The lookup is by annotation type and gives null when the field has none of that type.
    const auto* s = seps[i].Find<SeparatorAttribute>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Height, want[i].height);
    EXPECT_EQ(s->Spacing, want[i].spacing);
    EXPECT_EQ(s->DrawerColor, want[i].color) << "channels are stored as given: 255 stays 255";
  }
  // The sample's initial values must still be there after its fields were described.
  EXPECT_EQ(separators.intField, 2022);
  EXPECT_TRUE(separators.boolField);
  EXPECT_EQ(separators.empty, "");

  MinMaxSliderExample sliders;
  for (const auto& f : engine::DescribeAnnotatedFields(sliders)) {
    const auto* range = f.Find<MinMaxSliderAttribute>();
    ASSERT_NE(range, nullptr) << f.name;
    EXPECT_EQ(range->Min, 1);
    EXPECT_EQ(range->Max, 10);
  }

  QarvReadOnlyExample readOnly;
  std::vector<std::string> locked;
  // Collects just the fields that carry the read-only annotation, so an editable field carrying it
  // by mistake would make the list too long.
  for (const auto& f : engine::DescribeAnnotatedFields(readOnly))
    if (f.Find<QarvReadOnlyAttribute>()) locked.push_back(f.name);
  EXPECT_EQ(locked, (std::vector<std::string>{"readOnlyText", "readOnlyInt", "readOnlyFloat", "readOnlyBool"}));
  EXPECT_EQ(readOnly.editableText, " - - - - ");
  EXPECT_EQ(readOnly.readOnlyInt, 2022);
  EXPECT_EQ(readOnly.editableFloat, 3.5f);

  AutoGetExample autoGet;
  LayerExample layers;
  TagExample tags;
  EXPECT_EQ(engine::DescribeAnnotatedFields(autoGet).size(), 3u);
  for (const auto& f : engine::DescribeAnnotatedFields(layers)) EXPECT_NE(f.Find<LayerAttribute>(), nullptr) << f.name;
  for (const auto& f : engine::DescribeAnnotatedFields(tags)) EXPECT_NE(f.Find<TagAttribute>(), nullptr) << f.name;
}

TEST(FieldAnnotations, AnnotatedFieldsLoadAndWriteLikePlainOnes) {
  SeparatorExample s;
  // Leaves out boolField on purpose, to show that reading does not reset a field whose key is
  // absent.
  const engine::Json authored = {{"intField", 7}, {"empty", "text"}};
  engine::FieldArchive read(authored, nullptr);
  s.Fields(read);
  EXPECT_EQ(s.intField, 7);
  EXPECT_EQ(s.empty, "text");
  EXPECT_TRUE(s.boolField) << "absent keys keep their value";
  engine::Json out = engine::Json::object();
  engine::FieldArchive write(engine::FieldArchive::Mode::Write, out, nullptr);
  s.Fields(write);
  // The written object holds all three fields, also boolField, which was not in the input.
  EXPECT_EQ(out, (engine::Json{{"intField", 7}, {"boolField", true}, {"empty", "text"}}));
  // A wrong type in an annotated field is the same error as in a plain one.
  const engine::Json bad = {{"intField", "many"}};
  engine::FieldArchive badRead(bad, nullptr);
  // The text "many" cannot become an int, and the read must throw instead of keeping the old 7
  // silently.
  EXPECT_THROW(s.Fields(badRead), engine::FieldError);
}

TEST_F(SceneAnalyzerTest, RecorderDataAndPublisherSettingsLoadByNameAndTheSecretIsNeverWritten) {
  // Loading goes through the name constant, so the test fails if the constant and the registered
  // asset drift apart.
  auto* recorder = engine::Resources::Load<RecorderData>(RecorderData::ASSET_NAME);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->screenshotTakeCount, 0);
  EXPECT_EQ(recorder->videoTakeCount, 0);
  ASSERT_NE(engine::Resources::Load<OlvantaSettings>(OlvantaSettings::ASSET_NAME), nullptr);

  // A local instance takes the made-up values, so the settings loaded above are not changed.
  OlvantaSettings settings;
  const engine::Json authored = {{"GameID", "game-1"}, {"GameSecret", "s3cret"}};
  engine::FieldArchive read(authored, nullptr);
  settings.Fields(read);
  // Reading must accept the secret. Otherwise the check on the written text would pass for a value
  // that was never there.
  EXPECT_EQ(settings.GameSecret, "s3cret");
  engine::Json out = engine::Json::object();
  engine::FieldArchive write(engine::FieldArchive::Mode::Write, out, nullptr);
  settings.Fields(write);
  EXPECT_EQ(out.value("GameID", ""), "game-1");
  // Searches the whole text and not one key, so the secret is found under whatever name it might
  // be written.
  EXPECT_EQ(out.dump().find("s3cret"), std::string::npos);
}

TEST(AdImpressionDataRecord, RoundTripsByFieldNameWithAnAbsentRevenue) {
  // The empty optional must come back empty and not as 0, which would turn an unknown revenue into
  // a known one.
  for (std::optional<double> revenue : {std::optional<double>(0.0125), std::optional<double>()}) {
    AdImpressionData d{"net", "inst", "unit", revenue, "exact"};
    engine::Json out = engine::Json::object();
    engine::FieldArchive write(engine::FieldArchive::Mode::Write, out, nullptr);
    d.Fields(write);
    // A fresh record, so the values checked below can only come from the JSON.
    AdImpressionData back;
    engine::FieldArchive read(out, nullptr);
    back.Fields(read);
    EXPECT_EQ(back.adNetwork, "net");
    EXPECT_EQ(back.adUnit, "unit");
    EXPECT_EQ(back.revenue, revenue);
    EXPECT_EQ(back.precision, "exact");
  }
}

}  // namespace
