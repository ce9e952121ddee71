#include "backends/imgui/imgui_console.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <exception>
#include <optional>
#include <stdexcept>
#include <variant>

#include "engine/core/log.h"
#include "engine/debug/debug_console.h"

namespace backends::imgui {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontSize = 15;
constexpr const char* kTitle = "Debug console (F1)";

// ImGui keeps one current context per process; every call into it names ours first, so that
// a second console (a test's) never draws into another's.
class UseContext {
 public:
  explicit UseContext(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~UseContext() { ImGui::SetCurrentContext(previous_); }
  UseContext(const UseContext&) = delete;
  UseContext& operator=(const UseContext&) = delete;

 private:
  ImGuiContext* previous_;
};

engine::Rect ItemRect() {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// A property's value, or nullopt with `why` set when it cannot be read (its object is missing):
// the field then shows why instead.
template <class Get>
auto TryRead(const Get& get, std::string& why) -> std::optional<decltype(get())> {
  try {
    if (!get) throw std::logic_error("the property cannot be read");
    return get();
  } catch (const std::exception& e) {
    why = e.what();
    return std::nullopt;
  }
}

bool IsToggleKey(const SDL_Event& e) {
  return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1;
}

}  // namespace

std::unique_ptr<ImGuiConsole> ImGuiConsole::Create(engine::Engine& engine, SDL_Window* window, std::string* error) {
  std::unique_ptr<ImGuiConsole> console(new ImGuiConsole(engine, window));
  UseContext use(console->context_);
  console->sdlStarted_ = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
  console->glStarted_ = console->sdlStarted_ && ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!console->glStarted_) {
    if (error) *error = "ImGui cannot draw with this OpenGL context";
    return nullptr;
  }
  engine::DebugConsole::Install(engine).AttachOverlay(*console);
  return console;
}

ImGuiConsole::ImGuiConsole(engine::Engine& engine, SDL_Window* window) : engine_(engine), window_(window) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written into the working folder
  io.LogFilename = nullptr;
  if (SDL_RWops* probe = SDL_RWFromFile(kFontFile, "rb")) {
    SDL_RWclose(probe);
    io.Fonts->AddFontFromFileTTF(kFontFile, kFontSize);
  }
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.92f;
  ImGui::SetCurrentContext(previous);
}

ImGuiConsole::~ImGuiConsole() {
  if (auto* console = engine_.GetSubsystem<engine::DebugConsole>()) console->DetachOverlay(*this);
  {
    UseContext use(context_);
    if (glStarted_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlStarted_) ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(context_);
}

bool ImGuiConsole::OverConsole(float x, float y) const { return drawn_ && windowRect_.Contains({x, y}); }

// A press belongs to whoever got its start: the console when it began over the console, else
// the game, which must also get its moves and its release wherever they happen (a release it
// never saw would leave its button held).
bool ImGuiConsole::TakesPointer(PointerOwner& owner, float x, float y, bool press, bool release) const {
  if (press && owner == PointerOwner::None) owner = OverConsole(x, y) ? PointerOwner::Console : PointerOwner::Game;
  const bool taken = owner == PointerOwner::None ? OverConsole(x, y) : owner == PointerOwner::Console;
  if (release) owner = PointerOwner::None;
  return taken;
}

bool ImGuiConsole::OnWindowEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  auto* console = engine_.GetSubsystem<engine::DebugConsole>();
  if (!console) return false;
  if (IsToggleKey(e)) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) console->SetOpen(!console->IsOpen());
    return true;
  }
  if (!console->IsOpen()) {
    mouseOwner_ = fingerOwner_ = PointerOwner::None;
    held_ = {};
    return false;
  }
  UseContext use(context_);
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      return TakesPointer(mouseOwner_, mouse_.x, mouse_.y, false, false);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) {
        held_[static_cast<size_t>(b)] = down;
        if (down) pressed_[static_cast<size_t>(b)] = true;
      }
      return TakesPointer(mouseOwner_, mouse_.x, mouse_.y, down, !down && held_ == std::array<bool, 3>{});
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The game takes touch as fingers; SDL's mouse copies of them drive ImGui above.
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      return TakesPointer(fingerOwner_, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h),
                          e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
    }
    case SDL_MOUSEWHEEL: return OverConsole(mouse_.x, mouse_.y);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard || io.WantTextInput;
    default: return false;
  }
}

void ImGuiConsole::DrawOverFrame() {
  auto* console = engine_.GetSubsystem<engine::DebugConsole>();
  if (!console || !console->IsOpen()) {
    drawn_ = false;
    return;
  }
  UseContext use(context_);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The pointer as the window's events left it; a press and its release within one frame still
  // count as a click (pressed_ holds the press for this frame).
  io.MousePos = mouse_.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(mouse_.x, mouse_.y);
  for (size_t b = 0; b < held_.size(); ++b) io.MouseDown[b] = held_[b] || pressed_[b];
  pressed_ = {};
  ImGui::NewFrame();
  DrawWindow();
  ImGui::Render();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiConsole::DrawWindow() {
  auto& console = *engine_.GetSubsystem<engine::DebugConsole>();
  const ImGuiIO& io = ImGui::GetIO();
  rects_.clear();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  // Full width less a margin; the height follows the options every frame (0 asks ImGui to fit
  // it, up to the window's height), so opening or closing a category never leaves a gap.
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16, 0), ImGuiCond_Always);
  bool open = true;
  if (ImGui::Begin(kTitle, &open)) {
    const auto& options = console.Options();
    if (options.Empty()) ImGui::TextUnformatted("No debug options.");
    for (const std::string& category : options.Categories()) {
      ImGui::PushID(category.c_str());
      const bool shown = ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
      rects_[category] = ItemRect();
      if (shown) {
        for (const engine::DebugOption* option : options.In(category)) {
          const char* label = option->name.c_str();
          switch (option->kind()) {
            case engine::DebugOption::Kind::Operation:
              if (ImGui::Button(label)) lastResult_ = console.Run(*option).message;
              break;
            case engine::DebugOption::Kind::Float: {
              std::string why;
              auto value = TryRead(std::get<engine::DebugOption::Float>(option->entry).get, why);
              if (!value) ImGui::TextDisabled("%s: %s", label, why.c_str());
              else if (ImGui::InputFloat(label, &*value, 0.5f, 5.0f, "%.3f")) lastResult_ = console.SetFloat(*option, *value).message;
              break;
            }
            case engine::DebugOption::Kind::Int: {
              std::string why;
              auto value = TryRead(std::get<engine::DebugOption::Int>(option->entry).get, why);
              if (!value) ImGui::TextDisabled("%s: %s", label, why.c_str());
              else if (ImGui::InputInt(label, &*value)) lastResult_ = console.SetInt(*option, *value).message;
              break;
            }
          }
          rects_[option->Path()] = ItemRect();
        }
      }
      ImGui::PopID();
    }
    if (!lastResult_.empty()) {
      ImGui::Separator();
      ImGui::TextWrapped("%s", lastResult_.c_str());
    }
  }
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  windowRect_ = {pos.x, pos.y, size.x, size.y};
  drawn_ = true;
  ImGui::End();
  if (!open) console.SetOpen(false);
}

std::optional<engine::Rect> ImGuiConsole::LastDrawnRect(const std::string& path) const {
  auto it = rects_.find(path);
  if (!drawn_ || it == rects_.end()) return std::nullopt;
  return it->second;
}

}  // namespace backends::imgui
