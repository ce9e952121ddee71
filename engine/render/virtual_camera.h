#pragma once
// Virtual cameras: components that each describe a camera pose (placement, aim, noise, field of
// view). The live one with the highest priority drives the real camera, through the camera
// brain on that camera, which blends from the previous pose to the new one.
//
// [SECTION] CameraPose, blend styles
// [SECTION] VirtualCamera and its bodies (framing or follow, aim or group aim, noise)
// [SECTION] CameraBrain

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/named_enum.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/placement_stamp.h"

namespace engine {

class Camera;
class World;
class CameraFraming;
class CameraFollow;
class CameraOrbitalFollow;
class CameraAim;
class CameraGroupAim;
class CameraNoise;

// [SECTION] CameraPose, blend styles ----------------------------------------------------------

/// What a virtual camera asks of the real one.
struct CameraPose {
  Vec3 position;
  Quat rotation;
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
};

/// How a blend moves from the outgoing pose to the incoming one.
enum class BlendStyle : int32_t { Cut = 0, EaseInOut = 1, EaseIn = 2, EaseOut = 3, HardIn = 4, HardOut = 5, Linear = 6, Custom = 7 };
inline constexpr EnumName<BlendStyle> kBlendStyleNames[] = {
    {BlendStyle::Cut, "cut"},         {BlendStyle::EaseInOut, "easeInOut"}, {BlendStyle::EaseIn, "easeIn"}, {BlendStyle::EaseOut, "easeOut"},
    {BlendStyle::HardIn, "hardIn"},   {BlendStyle::HardOut, "hardOut"},     {BlendStyle::Linear, "linear"}, {BlendStyle::Custom, "custom"}};
template <>
struct FieldCodec<BlendStyle> : NamedEnumCodec<BlendStyle, kBlendStyleNames> {};

/// A blend: its style and its length in seconds of real time.
struct BlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2;
  /// For the custom style: (progress, weight) points with increasing progress, joined by straight
  /// lines; outside them the end values hold. Empty means linear.
  std::vector<Vec2> customCurve;

  /// The incoming pose's weight at `progress` (0..1, clamped); Cut gives 1 at once.
  float Weight(float progress) const;
  void Fields(FieldArchive& a);
};

// [SECTION] VirtualCamera and its bodies -----------------------------------------------------

/// Authored as {"type": "VirtualCamera", "priority": 10, "fieldOfView": 50, "follow": <ref>, "lookAt": <ref>}.
/// Without bodies its pose is its own transform's.
class VirtualCamera : public Component {
 public:
  /// Higher drives the real camera; among equals the one made live most recently.
  int32_t Priority() const { return priority_; }
  void SetPriority(int32_t p) { priority_ = p; }
  /// Field of view the real camera takes while this one drives it, in degrees.
  float fieldOfView = 60;
  /// What the position body (framing, plain or orbital follow) follows; none keeps the
  /// transform's position.
  Ref<Transform> follow;
  /// What the aim body looks at; none keeps the transform's rotation.
  Ref<Transform> lookAt;

  /// The pose this camera asks for now (bodies and noise applied; noise advanced elsewhere).
  CameraPose State() const;

  /// The live (active and enabled) virtual camera of the highest priority, or nullptr.
  static VirtualCamera* Live();
  /// True while `cam` is live.
  static bool IsLive(const VirtualCamera* cam);

  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The body components on this object, looked up again only after a change of the world's
  // structure (components come, go or switch only with one), not on every frame's pose.
  struct Bodies {
    const World* world = nullptr;
    uint64_t version = 0;
    CameraFraming* framing = nullptr;
    CameraFollow* follow = nullptr;
    CameraOrbitalFollow* orbit = nullptr;
    CameraAim* aim = nullptr;
    CameraGroupAim* groupAim = nullptr;
    CameraNoise* noise = nullptr;
  };
  const Bodies& CurrentBodies() const;

  int32_t priority_ = 10;
  uint64_t liveSince_ = 0;
  mutable Bodies bodies_;
  // The world placements of this camera and of what it follows, kept while they stay put.
  mutable KeptPlacement own_, followed_;
};

/// Places the camera `cameraDistance` behind the followed object (along the camera's forward
/// axis), at the object's position plus `trackedObjectOffset` (world axes).
class CameraFraming : public Component {
 public:
  float cameraDistance = 10;
  Vec3 trackedObjectOffset;
  void Fields(FieldArchive& a) override;
};

/// Places the camera at the followed object's position plus `followOffset` (world axes),
/// keeping its rotation. Used when the camera has no framing body.
class CameraFollow : public Component {
 public:
  Vec3 followOffset{0, 0, -10};
  void Fields(FieldArchive& a) override;
};

/// Places the camera on an orbit about the followed object: at its position plus `followOffset`
/// turned by `heading` degrees about the world up axis. Used when the camera has neither a
/// framing nor a plain follow body.
class CameraOrbitalFollow : public Component {
 public:
  Vec3 followOffset{0, 0, -10};
  /// Degrees about world up; positive turns the offset from +z towards +x.
  float heading = 0;
  void Fields(FieldArchive& a) override;
};

/// Turns the camera to look at the look-at object's position plus `trackedObjectOffset`.
class CameraAim : public Component {
 public:
  Vec3 trackedObjectOffset;
  void Fields(FieldArchive& a) override;
};

/// Turns the camera to look at the mean position of the live `targets` plus
/// `trackedObjectOffset`. Used when the camera has no single-target aim body; with no live
/// target it keeps the rotation.
class CameraGroupAim : public Component {
 public:
  std::vector<Ref<Transform>> targets;
  Vec3 trackedObjectOffset;
  void Fields(FieldArchive& a) override;
};

/// One wave of a noise profile: amplitudes of position (world units) and rotation (degrees)
/// per axis at a frequency in Hz.
struct NoiseWave {
  Vec3 position;
  Vec3 rotation;
  float frequency = 1;
  void Fields(FieldArchive& a);
};

/// Shakes the camera by its authored profile, scaled by the two gains. Advances with scaled time.
class CameraNoise : public Component {
 public:
  /// Multiplies every amplitude of the profile; 0 means still.
  float amplitudeGain = 1;
  /// Multiplies every frequency of the profile.
  float frequencyGain = 1;
  /// The authored profile: waves summed.
  std::vector<NoiseWave> profile;

  /// Position offset (camera axes) and rotation offset (degrees) at this moment.
  void Offsets(Vec3& position, Vec3& rotationDegrees) const;
  void Fields(FieldArchive& a) override;

 protected:
  void Update() override;

 private:
  double phase_ = 0;  // seconds of noise time: frame time × frequency gain, summed
};

// [SECTION] CameraBrain ----------------------------------------------------------------------

/// On a real camera: every frame after the updates, gives the camera the pose of the live
/// virtual camera, blending over `defaultBlend` (real time) when the live one changes.
class CameraBrain : public Component {
 public:
  /// Used for every switch of the live camera.
  BlendDefinition defaultBlend;

  /// The virtual camera driving the camera now (the incoming one during a blend), or nullptr.
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  /// True while a blend is under way.
  bool IsBlending() const { return blending_; }
  /// The pose given to the camera by the last frame.
  const CameraPose& Output() const { return output_; }
  /// Picks the live camera and updates the pose now (LateUpdate calls it every frame).
  void ManualUpdate();

  void Fields(FieldArchive& a) override;

 protected:
  void Start() override { ManualUpdate(); }
  void LateUpdate() override { ManualUpdate(); }

 private:
  void Apply(const CameraPose& pose);
  Ref<VirtualCamera> active_;
  // The camera on this object, looked up again after a change of the world's structure.
  Camera* camera_ = nullptr;
  const World* cameraWorld_ = nullptr;
  uint64_t cameraVersion_ = 0;
  PlacementStamp placed_;  // the camera's placement after the last pose written
  bool hadCamera_ = false;
  bool blending_ = false;
  CameraPose from_;
  CameraPose output_;
  BlendDefinition blend_;
  float elapsed_ = 0;
  int64_t lastFrame_ = -1;
};

}  // namespace engine
