/*
 * Waits in real time, asks the camera manager for a tagged camera and records the camera's pose as
 * the resulting blend starts, passes its middle and ends. Start stamps the clock, and LateUpdate
 * then moves a one-way stage forward by at most one step per frame. A switch made without a blend,
 * or a missing brain, leads straight to Done, after which LateUpdate does nothing.
 */
#include "framework/utilities/camera_switch_probe.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Qarv::Vantle::CameraControl {

void CameraSwitchProbe::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("cameraManager", cameraManager);
  a("cameraTag", cameraTag);
  a("switchAfter", switchAfter, engine::FieldLimits<float>{0, 3600});
  a("blendDuration", blendDuration, engine::FieldLimits<float>{0, 3600});
  a("blendStyle", blendStyle);
}

void CameraSwitchProbe::Start() {
  startedAt_ = engine::Time::RealtimeSinceStartup();
  if (!cameraManager || !cameraManager->cameraBrain) {
    engine::Log::Write(engine::LogType::Error, "CameraSwitchProbe: needs a camera manager with a camera brain", gameObject().Name());
    stage_ = Stage::Done;
  }
}

void CameraSwitchProbe::Record(const char* moment, const engine::Transform& camera, double blendTime) {
  PoseSample s{moment, camera.Position(), camera.Rotation(), blendTime};
  const engine::Vec3 e = camera.EulerAngles();
  char line[256];
  // snprintf cuts the line at 255 characters, so extreme coordinates can shorten the log text but
  // not the stored sample.
  std::snprintf(line, sizeof line, "Camera blend %s (%.2f s): position (%.3f, %.3f, %.3f), rotation (%.2f, %.2f, %.2f)", moment, blendTime,
                s.position.x, s.position.y, s.position.z, e.x, e.y, e.z);
  engine::Log::Info(line);
  samples_.push_back(std::move(s));
}

void CameraSwitchProbe::LateUpdate() {
  if (stage_ == Stage::Done) return;
  engine::CameraBrain* brain = cameraManager ? cameraManager->cameraBrain.Get() : nullptr;
  if (!brain) {
    stage_ = Stage::Done;
    return;
  }
  // The brain moves the camera in its own LateUpdate; bringing it up to date here (once per
  // frame, however often it is called) makes the logged pose this frame's, in either order.
  brain->ManualUpdate();
  const double now = engine::Time::RealtimeSinceStartup();
  const engine::Transform& camera = brain->transform();
  switch (stage_) {
    case Stage::Waiting:
      if (now - startedAt_ >= switchAfter) {
        engine::Log::Info("Camera switch to '" + cameraTag + "' requested");
        cameraManager->AssignCamera(cameraTag, blendDuration, 0, blendStyle);
        stage_ = Stage::Requested;
      }
      break;
    // If no blend is running, the wait ends once the requested camera is active. The null test
    // keeps a missing active camera from matching a null lookup.
    case Stage::Requested:
      if (brain->IsBlending()) {
        blendStartedAt_ = now;
        Record("start", camera, 0);
        stage_ = Stage::Blending;
      } else if (brain->ActiveVirtualCamera() && brain->ActiveVirtualCamera() == cameraManager->GetCamera(cameraTag)) {
        engine::Log::Info("Camera switch to '" + cameraTag + "' made without a blend");
        stage_ = Stage::Done;
      }
      break;
    case Stage::Blending: {
      const double t = now - blendStartedAt_;
      // The end is tested before the middle, so a blend that finishes before any frame reaches
      // halfway logs no middle.
      if (!brain->IsBlending()) {
        Record("end", camera, t);
        stage_ = Stage::Done;
      } else if (!middleLogged_ && t >= blendDuration / 2 - 1e-6) {
        // With a blendDuration of 2 this is the first frame at or past 0.999999 s; the sample
        // keeps the real time, such as 1.013.
        Record("middle", camera, t);
        middleLogged_ = true;
      }
      break;
    }
    case Stage::Done: break;
  }
}

}  // namespace Qarv::Vantle::CameraControl
