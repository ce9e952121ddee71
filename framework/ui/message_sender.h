#pragma once
// Short pop-up messages that rise from the middle of the screen, wait and fade out, each in the
// next slot of a small ring of holders; a message sent to a busy slot cuts the earlier one off.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/animation_curve.h"
#include "engine/ui/text.h"
#include "framework/ui/alpha_group.h"
#include "shell/singleton.h"

/// Authored as {"type": "MessageSender", "messageHolders": [{"ref": 3}, {"ref": 6}],
/// "scaleUpDuration": 0.35, "alphaDuration": 0.4, "animationCurve": {...}}; each holder rect
/// carries an AlphaGroup and a text label among its children.
class MessageSender : public Singleton<MessageSender> {
 public:
  struct MessageHolder {
    engine::Ref<AlphaGroup> alphaGroup;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> rect;
  };

  std::vector<engine::Ref<engine::RectTransform>> messageHolders;
  float scaleUpDuration = 0.35f;
  float alphaDuration = 0.4f;
  /// Game seconds between the rise and the fade.
  float waitTime = 1;
  /// Shapes the rise (0 → 1).
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear01();
  /// The slot of the next message.
  int cursor = 0;

  /// Shows `message` in the next slot (restarting that slot's animation).
  void SpawnMessage(const std::string& message);
  /// Builds the slots from messageHolders: each one's rect, first text label and AlphaGroup.
  void SetupMessageHolders();
  /// Scale (0, 0, 0) and anchored position (0, 0).
  static void ResetImage(engine::RectTransform& image);
  /// The slots built so far.
  const std::vector<MessageHolder>& Holders() const { return _messageHolders; }

  void Fields(engine::FieldArchive& a) override;

 private:
  std::vector<MessageHolder> _messageHolders;
};
