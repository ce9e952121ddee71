/*
 * Cycles the loading label and fills in the product details, two jobs that run apart. Awake shows
 * the first text and starts Animate, which then moves currentIndex on and calls Show in an endless
 * loop. Setup touches neither the index nor the label, and Awake does not call it.
 */
#include "shell/splash_loading_screen.h"

#include <cctype>

#include "engine/core/log.h"
#include "shell/better_wait_for_seconds.h"
#include "shell/game_configs_so.h"

namespace Qarv::Vantle::SceneManagement {

void SplashLoadingScreen::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("gameIconAnimation", gameIconAnimation);
  a("productNameText", productNameText);
  a("loadingText", loadingText);
  a("loadingTextArray", loadingTextArray);
}

void SplashLoadingScreen::Awake() {
  currentIndex = 0;
  Show();
  StartRoutine(Animate());
}

engine::Routine SplashLoadingScreen::Animate() {
  while (true) {
    co_await BetterWaitForSeconds::Wait(0.5f);
    ++currentIndex;
    // With four texts, index 3 steps to 4 and wraps to 0 before Show reads the array.
    if (currentIndex >= static_cast<int32_t>(loadingTextArray.size())) currentIndex = 0;
    Show();
  }
}

void SplashLoadingScreen::Show() {
  const std::string& text = loadingTextArray[static_cast<size_t>(currentIndex)];
  if (loadingText) loadingText->SetText(text);
  engine::Log::Info("Splash: " + text);
}

void SplashLoadingScreen::Setup() {
  GameConfigsSO* configs = GameConfigsSO::GetGameConfigsSO();
  if (!configs) {
    engine::Log::Error(std::string("SplashLoadingScreen: no \"") + GameConfigsSO::CONFIGSFILEPATH + "\" asset to show");
    return;
  }
  if (gameIconAnimation) gameIconAnimation->SetTexture(configs->icon);
  std::string name = configs->productName;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (productNameText) productNameText->SetText(name);
}

}  // namespace Qarv::Vantle::SceneManagement
