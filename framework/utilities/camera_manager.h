#pragma once
// Switches between authored virtual cameras by tag: after a delay, the brain's default blend is
// set and the new camera takes priority; both waits run on real time, so a paused game still
// switches.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"
#include "engine/routine/routine.h"
#include "shell/singleton.h"

namespace Qarv::Vantle::CameraControl {

/// One authored camera: its tag and the virtual camera.
struct VirtualCameraData {
  std::string cameraTag;
  engine::Ref<engine::VirtualCamera> virtualCamera;
  void Fields(engine::FieldArchive& a);
};

/// Authored as {"type": "CameraManager", "cameraBrain": <ref>, "virtualCameras": [{"cameraTag": "Board", "virtualCamera": <ref>}]}.
class CameraManager : public Singleton<CameraManager> {
 public:
  engine::Ref<engine::CameraBrain> cameraBrain;
  /// The cameras; the first is the starting one.
  std::vector<VirtualCameraData> virtualCameras;
  /// Run when a blend starts and when it has ended; may be empty.
  std::function<void()> StartCameraBlend;
  std::function<void()> EndCameraBlend;

  /// True from a switch's blend start until its end.
  bool IsBlending() const { return _isBlending; }
  /// Tag of the camera at priority 1.
  const std::string& CurrentCameraTag() const { return _currentCameraTag; }

  /// Stops a switch under way and starts one to `cameraTag`: after `blendDelay` seconds the blend
  /// starts, lasting `blendDuration` seconds (both real time). A tag without a camera is logged
  /// as an error and changes nothing.
  void AssignCamera(const std::string& cameraTag, float blendDuration = 2, float blendDelay = 0,
                    engine::BlendStyle blendStyle = engine::BlendStyle::EaseInOut);
  /// The virtual camera of the tag, or nullptr.
  engine::VirtualCamera* GetCamera(const std::string& cameraTag) const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void OnEnable() override { InitCamera(); }
  void OnDisable() override;

 private:
  void InitCamera();
  engine::Routine Switch(std::string cameraTag, float blendDuration, float blendDelay, engine::BlendStyle blendStyle);

  std::unordered_map<std::string, engine::Ref<engine::VirtualCamera>> _virtualCameraDictionary;
  std::string _currentCameraTag;
  engine::RoutineHandle switch_;
  bool _isBlending = false;
};

}  // namespace Qarv::Vantle::CameraControl
