#include "framework/utilities/camera_manager.h"

#include "engine/core/log.h"
#include "shell/better_wait_for_seconds.h"

namespace Qarv::Vantle::CameraControl {

void VirtualCameraData::Fields(engine::FieldArchive& a) {
  a("cameraTag", cameraTag);
  a("virtualCamera", virtualCamera);
}

void CameraManager::Fields(engine::FieldArchive& a) {
  Singleton<CameraManager>::Fields(a);
  a("cameraBrain", cameraBrain);
  a("virtualCameras", virtualCameras);
}

void CameraManager::InitCamera() {
  if (virtualCameras.empty()) return;
  _currentCameraTag = virtualCameras.front().cameraTag;
  _virtualCameraDictionary.clear();
  for (const auto& entry : virtualCameras) {
    _virtualCameraDictionary[entry.cameraTag] = entry.virtualCamera;
    if (entry.virtualCamera) entry.virtualCamera->SetPriority(0);
  }
  if (auto* current = GetCamera(_currentCameraTag)) current->SetPriority(1);
}

engine::VirtualCamera* CameraManager::GetCamera(const std::string& cameraTag) const {
  auto it = _virtualCameraDictionary.find(cameraTag);
  return it == _virtualCameraDictionary.end() ? nullptr : it->second.Get();
}

void CameraManager::AssignCamera(const std::string& cameraTag, float blendDuration, float blendDelay, engine::BlendStyle blendStyle) {
  // Refused before anything stops: a switch to nowhere must not strand the current camera or
  // leave a blend marked as running.
  if (!GetCamera(cameraTag)) {
    engine::Log::Error("CameraManager: no camera with the tag '" + cameraTag + "'");
    return;
  }
  StopRoutine(switch_);
  switch_ = StartRoutine(Switch(cameraTag, blendDuration, blendDelay, blendStyle));
}

engine::Routine CameraManager::Switch(std::string cameraTag, float blendDuration, float blendDelay, engine::BlendStyle blendStyle) {
  co_await BetterWaitForSeconds::WaitRealtime(blendDelay);
  if (StartCameraBlend) StartCameraBlend();
  _isBlending = true;
  if (cameraBrain) {
    cameraBrain->defaultBlend.style = blendStyle;
    cameraBrain->defaultBlend.time = blendDuration;
  }
  if (auto* current = GetCamera(_currentCameraTag)) current->SetPriority(0);
  // Looked up again: the camera may have gone during the delay.
  if (auto* next = GetCamera(cameraTag)) {
    next->SetPriority(1);
    _currentCameraTag = cameraTag;
  } else if (auto* current = GetCamera(_currentCameraTag)) {
    current->SetPriority(1);
  }
  co_await BetterWaitForSeconds::WaitRealtime(blendDuration);
  _isBlending = false;
  if (EndCameraBlend) EndCameraBlend();
}

// The routine stops with the component; a blend it had marked as running is over for good.
void CameraManager::OnDisable() { _isBlending = false; }

}  // namespace Qarv::Vantle::CameraControl
