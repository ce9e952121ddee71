#include "engine/render/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// The live virtual cameras in the order they became live. Few and short-lived, so a scan per
// brain per frame is cheaper than keeping them sorted; dead entries are skipped and dropped.
std::vector<Ref<VirtualCamera>>& LiveList() {
  static std::vector<Ref<VirtualCamera>> live;
  return live;
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
  return {Lerp(a.position, b.position, w), Slerp(a.rotation, b.rotation, w), Lerp(a.fieldOfView, b.fieldOfView, w)};
}
}  // namespace

// ---- blends ---------------------------------------------------------------------------------

// "In" is the incoming camera (the end of the blend), "out" the outgoing one (its start): an
// ease-in style arrives slowly, an ease-out style leaves slowly; the hard forms are steeper.
float BlendDefinition::Weight(float progress) const {
  const float t = Clamp01(progress);
  constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
  switch (style) {
    case BlendStyle::Cut: return 1;
    case BlendStyle::EaseInOut: return Smooth(t);
    case BlendStyle::EaseIn: return std::sin(t * kHalfPi);
    case BlendStyle::EaseOut: return 1 - std::cos(t * kHalfPi);
    case BlendStyle::HardIn: return 1 - (1 - t) * (1 - t) * (1 - t);
    case BlendStyle::HardOut: return t * t * t;
    case BlendStyle::Linear: return t;
    case BlendStyle::Custom: {
      if (customCurve.empty()) return t;
      if (t <= customCurve.front().x) return customCurve.front().y;
      for (size_t i = 1; i < customCurve.size(); ++i) {
        const Vec2 a = customCurve[i - 1], b = customCurve[i];
        if (t <= b.x) return b.x > a.x ? Lerp(a.y, b.y, (t - a.x) / (b.x - a.x)) : b.y;
      }
      return customCurve.back().y;
    }
  }
  return t;
}

void BlendDefinition::Fields(FieldArchive& a) {
  a("style", style);
  a("time", time, FieldLimits<float>{0, 3600});
  a("customCurve", customCurve);
}

// ---- virtual camera -------------------------------------------------------------------------

void VirtualCamera::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("priority", priority_);
  a("fieldOfView", fieldOfView, FieldLimits<float>{0.01f, 179});
  a("follow", follow);
  a("lookAt", lookAt);
}

void VirtualCamera::OnEnable() {
  static uint64_t order = 0;  // only ever increases; ties go to the camera made live last
  liveSince_ = ++order;
  LiveList().push_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase_if(LiveList(), [this](const Ref<VirtualCamera>& r) { return !r || r.Get() == this; });
}

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  for (const auto& r : LiveList()) {
    VirtualCamera* c = r.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (!best || c->priority_ > best->priority_ || (c->priority_ == best->priority_ && c->liveSince_ > best->liveSince_)) best = c;
  }
  return best;
}

bool VirtualCamera::IsLive(const VirtualCamera* cam) { return cam && cam->IsAlive() && cam->IsActiveAndEnabled(); }

const VirtualCamera::Bodies& VirtualCamera::CurrentBodies() const {
  const GameObject& go = gameObject();
  const World& world = go.world();
  if (bodies_.world == &world && bodies_.version == world.StructureVersion()) return bodies_;
  bodies_.world = &world;
  bodies_.version = world.StructureVersion();
  bodies_.framing = go.GetComponent<CameraFraming>();
  bodies_.follow = go.GetComponent<CameraFollow>();
  bodies_.orbit = go.GetComponent<CameraOrbitalFollow>();
  bodies_.aim = go.GetComponent<CameraAim>();
  bodies_.groupAim = go.GetComponent<CameraGroupAim>();
  bodies_.noise = go.GetComponent<CameraNoise>();
  return bodies_;
}

CameraPose VirtualCamera::State() const {
  CameraPose pose{own_.Position(transform()), own_.Rotation(transform()), fieldOfView};
  const Bodies& bodies = CurrentBodies();
  auto usable = [](const Component* c) { return c && c->IsActiveAndEnabled(); };
  // One position body drives the camera: framing first, then plain follow, then orbital follow.
  if (const Transform* followed = follow.Get()) {
    if (auto* framing = bodies.framing; usable(framing))
      pose.position = followed_.Position(*followed) + framing->trackedObjectOffset - (pose.rotation * Vec3::Forward()) * framing->cameraDistance;
    else if (auto* plain = bodies.follow; usable(plain))
      pose.position = followed_.Position(*followed) + plain->followOffset;
    else if (auto* orbit = bodies.orbit; usable(orbit))
      pose.position = followed_.Position(*followed) + Quat::Euler({0, orbit->heading, 0}) * orbit->followOffset;
  }
  // One aim body: the single-target aim when it has a target, else the group aim.
  std::optional<Vec3> aimPoint;
  if (auto* aim = bodies.aim; usable(aim)) {
    if (lookAt) aimPoint = lookAt->Position() + aim->trackedObjectOffset;
  } else if (auto* group = bodies.groupAim; usable(group)) {
    Vec3 sum;
    int count = 0;
    for (const auto& t : group->targets) {
      if (!t) continue;
      sum = sum + t->Position();
      ++count;
    }
    if (count > 0) aimPoint = sum * (1.f / static_cast<float>(count)) + group->trackedObjectOffset;
  }
  if (aimPoint) {
    const Vec3 dir = *aimPoint - pose.position;
    if (dir.SqrLength() > 1e-10f) pose.rotation = Quat::LookRotation(dir.Normalized());
  }
  if (auto* noise = bodies.noise; noise && noise->IsActiveAndEnabled()) {
    Vec3 offset, turn;
    noise->Offsets(offset, turn);
    pose.position = pose.position + pose.rotation * offset;
    pose.rotation = pose.rotation * Quat::Euler(turn);
  }
  return pose;
}

void CameraFraming::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("cameraDistance", cameraDistance);
  a("trackedObjectOffset", trackedObjectOffset);
}

void CameraAim::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("trackedObjectOffset", trackedObjectOffset);
}

void CameraFollow::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("followOffset", followOffset);
}

void CameraOrbitalFollow::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("followOffset", followOffset);
  a("heading", heading);
}

void CameraGroupAim::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("targets", targets);
  a("trackedObjectOffset", trackedObjectOffset);
}

// ---- noise ----------------------------------------------------------------------------------

void NoiseWave::Fields(FieldArchive& a) {
  a("position", position);
  a("rotation", rotation);
  a("frequency", frequency);
}

void CameraNoise::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("amplitudeGain", amplitudeGain);
  a("frequencyGain", frequencyGain);
  a("profile", profile);
}

void CameraNoise::Update() { phase_ += static_cast<double>(Time::DeltaTime()) * frequencyGain; }

// Sums of sines with a different fixed phase per axis, so the axes do not move in step; smooth,
// deterministic and zero at amplitude gain 0.
void CameraNoise::Offsets(Vec3& position, Vec3& rotationDegrees) const {
  position = {};
  rotationDegrees = {};
  if (amplitudeGain == 0) return;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  auto wave = [&](double f, double axisPhase) { return static_cast<float>(std::sin(kTwoPi * f * phase_ + axisPhase)); };
  for (const NoiseWave& w : profile) {
    position = position + Vec3{w.position.x * wave(w.frequency, 0.0), w.position.y * wave(w.frequency, 2.1), w.position.z * wave(w.frequency, 4.2)};
    rotationDegrees = rotationDegrees + Vec3{w.rotation.x * wave(w.frequency, 1.0), w.rotation.y * wave(w.frequency, 3.1),
                                             w.rotation.z * wave(w.frequency, 5.2)};
  }
  position = position * amplitudeGain;
  rotationDegrees = rotationDegrees * amplitudeGain;
}

// ---- brain ----------------------------------------------------------------------------------

void CameraBrain::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("defaultBlend", defaultBlend);
}

void CameraBrain::ManualUpdate() {
  // Start and the first LateUpdate fall in one frame: the blend clock moves once per frame.
  const int64_t frame = Time::FrameCount();
  const bool newFrame = frame != lastFrame_;
  lastFrame_ = frame;

  VirtualCamera* live = VirtualCamera::Live();
  if (!live) {
    // Nothing asks for a pose: the camera stays where the last one left it.
    active_ = nullptr;
    blending_ = false;
    return;
  }
  if (live != active_.Get()) {
    blending_ = hadCamera_ && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0;
    if (blending_) {
      from_ = output_;  // the pose on screen, so a switch during a blend does not jump
      blend_ = defaultBlend;
      elapsed_ = 0;
    }
    active_ = live;
    hadCamera_ = true;
  } else if (blending_ && newFrame) {
    elapsed_ += Time::UnscaledDeltaTime();
  }
  const CameraPose target = live->State();
  // Frame times summed in float fall a hair short of the whole; within 0.1 ms counts as done.
  if (blending_ && elapsed_ >= blend_.time - 1e-4f) blending_ = false;
  Apply(blending_ ? Mix(from_, target, blend_.Weight(elapsed_ / blend_.time)) : target);
}

void CameraBrain::Apply(const CameraPose& pose) {
  // Writing the same pose again, with the camera and its parents as they were after the last
  // write, would give the same local values: the write is skipped.
  Transform& t = transform();
  const bool same = std::memcmp(&pose.position, &output_.position, sizeof(Vec3)) == 0 &&
                    std::memcmp(&pose.rotation, &output_.rotation, sizeof(Quat)) == 0 &&  // bit for bit: -0 is not 0
                    placed_.Matches(t);
  output_ = pose;
  if (!same) {
    t.SetPositionAndRotation(pose.position, pose.rotation);
    placed_.Take(t);
  }
  const World& world = gameObject().world();
  if (cameraWorld_ != &world || cameraVersion_ != world.StructureVersion()) {
    camera_ = gameObject().GetComponent<Camera>();
    cameraWorld_ = &world;
    cameraVersion_ = world.StructureVersion();
  }
  if (camera_) camera_->SetFieldOfView(pose.fieldOfView);
}

}  // namespace engine
