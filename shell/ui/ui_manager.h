#pragma once
// The scene's UI manager: initialises the three panels, gives one panel the focus (all other
// focusable panels hidden) and takes it back, and turns the level's end into the success or the
// fail overlay, once per scene.

#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "framework/economy/currency_ui.h"
#include "framework/ui/settings_ui.h"
#include "shell/singleton.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/ui_panel.h"

namespace Qarv::Vantle::UI {

/// Authored as {"type": "UIManager", "inGameUI": {"ref": 4}, "currencyUI": {"ref": 6},
/// "settingsUI": {"ref": 8}, "focusablePanels": [{"ref": 4}, {"ref": 6}, {"ref": 8}]}.
class UIManager : public Singleton<UIManager> {
 public:
  engine::Ref<::SettingsUI> settingsUI;
  engine::Ref<Currency::CurrencyUI> currencyUI;
  engine::Ref<InGame::InGameUI> inGameUI;
  /// The panels that focusing switches, in order.
  std::vector<engine::Ref<UIPanel>> focusablePanels;
  /// Canvas state of each focusable panel at start-up, same order.
  std::vector<bool> _defaultCanvasValues;
  bool _isFocusingPanel = false;
  /// Exact type of the focused panel; empty while none has the focus.
  std::optional<std::type_index> _focusingPanelType;
  /// Raised with the panel type on focus.
  engine::Event<std::type_index> OnPanelFocus;
  /// Raised on unfocus with the type that had the focus (empty when none had it).
  engine::Event<std::optional<std::type_index>> OnPanelUnfocus;
  /// The level has ended (success or fail); set once per scene.
  bool isContinueOrFailed = false;

  /// The in-game panel, or nullptr when none is assigned.
  InGame::InGameUI* InGameUI() const { return inGameUI.Get(); }
  /// The money panel, or nullptr.
  Currency::CurrencyUI* CurrencyUI() const { return currencyUI.Get(); }
  /// The settings panel, or nullptr.
  ::SettingsUI* SettingsUI() const { return settingsUI.Get(); }
  /// True while a panel has the focus.
  bool IsFocusingPanel() const { return _isFocusingPanel; }

  /// Initialises the in-game, money and settings panels in this order (each failure is logged
  /// and the others go on), then records each focusable panel's canvas state. Runs on creation.
  void Initialize();
  /// Shows the canvas of every focusable panel whose exact type is `focusingPanelType` and hides
  /// the others, then raises OnPanelFocus.
  void FocusPanel(std::type_index focusingPanelType);
  /// FocusPanel with the type T.
  template <class T>
  void FocusPanel() { FocusPanel(std::type_index(typeid(T))); }
  /// Restores every focusable panel's canvas to its start-up state and raises OnPanelUnfocus
  /// with the type that had the focus (also without a focus: the start-up state is restored and
  /// the event carries no type).
  void UnfocusPanel();

  /// The level is won: completes it (LevelManager::InitLevelComplete) and opens the success
  /// overlay. Only the first of SuccessGame and FailGame in a scene does anything.
  void SuccessGame();
  /// The level is lost: LevelManager::InitLevelFail, then the fail overlay; see SuccessGame.
  void FailGame();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override { Initialize(); }
};

}  // namespace Qarv::Vantle::UI
