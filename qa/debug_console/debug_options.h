#pragma once
// The game's entries in the debug console. The object holds nothing of its own: the money goes
// through the scene's money display, the camera properties read and write the live gameplay
// camera each time.
//
//   Utilities     ClearPrefs
//   MONEY         ADD_1K, ADD_10K
//   RESTART       Restart
//   CAM DISTANCE  PlayCamDistance
//   CAM POS       CamObjectOffset_X, CamObjectOffset_Y, CamObjectOffset_Z
//   CAM ROT       CamObjectROT_X

#include "engine/debug/debug_options.h"

namespace engine {
class CameraFraming;
class VirtualCamera;
}  // namespace engine

class DebugOptions : public engine::ConsoleOptions {
 public:
  /// Logs that the preferences are being cleared, then deletes every key of the store.
  void ClearPrefs();
  /// Adds 1000 money through the money display, not animated; logs the new amount.
  void ADD_1K();
  /// Adds 10000 money as ADD_1K does.
  void ADD_10K();
  /// Ends the current level as failed (the fail panel opens).
  void Restart();

  /// Camera distance of the gameplay camera's framing body.
  float PlayCamDistance() const;
  void SetPlayCamDistance(float value);
  /// One coordinate of the framing body's tracked-object offset.
  float CamObjectOffset_X() const;
  void SetCamObjectOffset_X(float value);
  float CamObjectOffset_Y() const;
  void SetCamObjectOffset_Y(float value);
  float CamObjectOffset_Z() const;
  void SetCamObjectOffset_Z(float value);
  /// The x component of the gameplay camera's local Euler angles (degrees); writing keeps y and z.
  float CamObjectROT_X() const;
  void SetCamObjectROT_X(float value);

  void Describe(engine::DebugOptionList& list) override;

 private:
  // Each throws engine::MissingObjectError naming what is absent.
  static engine::VirtualCamera& Camera();
  static engine::CameraFraming& Framing();
  static void AddMoney(float amount);
};
