#pragma once
// The animated "LOADING" label of the start-up scene, with the product icon and name.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Qarv::Vantle::SceneManagement {

class SplashLoadingScreen : public engine::Component {
 public:
  /// Shows the product icon.
  engine::Ref<engine::RawImage> gameIconAnimation;
  /// Shows the product name.
  engine::Ref<engine::Text> productNameText;
  /// The animated label.
  engine::Ref<engine::Text> loadingText;
  /// The texts the label cycles through, every 0.5 s of scaled time.
  std::array<std::string, 4> loadingTextArray = {"LOADING.", "LOADING..", "LOADING...", "LOADING"};
  /// Index of the text shown.
  int32_t currentIndex = 0;

  /// Shows the icon and the product name (in capitals) of the "GameConfigs" asset; logs an error
  /// and changes nothing when the asset is missing.
  void Setup();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;

 private:
  engine::Routine Animate();
  void Show();
};

}  // namespace Qarv::Vantle::SceneManagement
