#pragma once
// A scripted camera switch that reports what the camera does: after a fixed time it asks the
// camera manager for another camera, and logs the real camera's pose when the brain's blend
// starts, at its middle and when it ends. For demonstration scenes and headless checks.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"
#include "framework/utilities/camera_manager.h"

namespace Qarv::Vantle::CameraControl {

/// Authored as {"type": "CameraSwitchProbe", "cameraManager": <ref>, "cameraTag": "Side",
/// "switchAfter": 1, "blendDuration": 2}. The brain observed is the manager's.
class CameraSwitchProbe : public engine::Component {
 public:
  engine::Ref<CameraManager> cameraManager;
  /// The camera switched to.
  std::string cameraTag;
  /// Real seconds from the probe's first frame to the switch request.
  float switchAfter = 1;
  /// Length of the blend, real seconds.
  float blendDuration = 2;
  engine::BlendStyle blendStyle = engine::BlendStyle::EaseInOut;

  /// One logged moment of the blend: the real camera's world pose and the real time into the blend.
  struct PoseSample {
    std::string moment;  // "start", "middle" or "end"
    engine::Vec3 position;
    engine::Quat rotation;
    double blendTime = 0;
  };
  /// The moments logged so far, in order.
  const std::vector<PoseSample>& Samples() const { return samples_; }

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  enum class Stage { Waiting, Requested, Blending, Done };
  void Record(const char* moment, const engine::Transform& camera, double blendTime);

  Stage stage_ = Stage::Waiting;
  double startedAt_ = 0;
  double blendStartedAt_ = 0;
  bool middleLogged_ = false;
  std::vector<PoseSample> samples_;
};

}  // namespace Qarv::Vantle::CameraControl
