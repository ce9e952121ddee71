/*
 * SetUp builds the engine, registers Recorder with it and points g_journal at the fixture's own
 * journal. Recorders then append "label:callback" lines as Steps drives frames, and tests read
 * them back by prefix. The journal pointer is global because components have no link to the
 * fixture; while it is null, Note drops the line. TearDown has to run in its given order, since
 * destroying the engine can still reach both the journal and the data folder.
 */
#pragma once
// A small engine on the virtual clock, with a fresh data folder, for core tests.

#include "tests/support/log_capture.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/field_archive.h"
#include "engine/core/log.h"

namespace coretest {

inline std::filesystem::path FreshDir(const std::string& name) {
  // The process id keeps test processes that run at the same time out of each other's folders. The
  // name alone separates folders within one process, so a repeated name wipes the earlier folder.
  auto p = std::filesystem::temp_directory_path() / ("bolt-core-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

/// Every lifecycle call of every Recorder goes into one shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  /// The lines that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind from position 0 can match only at the very start, so "a:" finds "a:Start" but not
    // "ba:Start". An empty prefix returns every line.
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};
inline Journal* g_journal = nullptr;  // test-only: set by the fixture

class Recorder : public engine::Component {
 public:
  std::string label = "?";
  engine::Ref<engine::Component> buddy;
  void Fields(engine::FieldArchive& a) override {
    a("label", label);
    a("buddy", buddy);
  }
  void Note(const char* what) { if (g_journal) g_journal->Add(label + ":" + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // The line is journaled before the hook runs, so whatever the hook journals comes after this
  // "Update".
  void Update() override { Note("Update"); if (onUpdate) onUpdate(*this); }
  void LateUpdate() override { Note("LateUpdate"); }
  // Recorded only on request, so that by default the journal does not depend on how many fixed
  // steps a frame takes.
  void FixedUpdate() override { if (recordFixed) Note("FixedUpdate"); }
  bool recordFixed = false;
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Unfocus"); }
  std::function<void(Recorder&)> onUpdate;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = 50;
    cfg.dataDir = dataDir;
    cfg.assetsDir = CORE_FIXTURES;
    eng = std::make_unique<engine::Engine>(cfg);
    eng->Registry().Add<Recorder>("Recorder");
    g_journal = &journal;
  }
  void TearDown() override {
    eng.reset();
    g_journal = nullptr;
    std::filesystem::remove_all(dataDir);
  }
  void Steps(int n) { for (int i = 0; i < n; ++i) eng->Step(); }
  bool Logged(const std::string& needle) const { return capture_.Contains(needle); }
  Recorder* Make(const std::string& label, engine::Transform* parent = nullptr) {
    auto* go = eng->world().CreateObject(label);
    go->SetActive(false);  // so that Awake sees the label
    if (parent) go->transform().SetParent(parent, false);
    auto* r = go->AddComponent<Recorder>();
    // Set while the object is still inactive; a label given after activation would leave "?:Awake"
    // in the journal.
    r->label = label;
    go->SetActive(true);
    return r;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::Engine> eng;
  Journal journal;
  bolt_test::LogCapture capture_;
  std::vector<std::string>& logs = capture_.lines;
};

}  // namespace coretest
