#pragma once
// The screen recorder's manager slot. Recording itself is not part of this build; the component
// exists so that scenes that author it load and Instance() finds it.

#include "shell/singleton.h"

namespace Qarv::Vantle::System::VantleScreenRecorder {

/// Authored as {"type": "VantleScreenRecorder"}; no fields, no behaviour.
class VantleScreenRecorder : public Singleton<VantleScreenRecorder> {};

}  // namespace Qarv::Vantle::System::VantleScreenRecorder
