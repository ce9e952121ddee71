// Recorded input scripts (--script FILE): the input is the script's text.

#include "engine/input/input_source.h"
#include "fuzz/harness_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string err;
  auto events = engine::input::ParseInputScript(fuzzing::Text(data, size), "fuzz.script", &err);
  if (events) {
    engine::ScriptedInput source(std::move(*events));
    std::vector<engine::InputEvent> out;
    // Replay it all at once, as a run that reaches its end would.
    source.Collect(1e12, out);
  }
  return 0;
}
