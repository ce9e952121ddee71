/*
 * Turns a console line into a call on an options entry and reports the outcome as a ConsoleResult.
 * Parse resolves the line to an entry and a typed value without running anything; Check stops
 * there, while Apply goes on to Run, SetFloat or SetInt. Those three can also be called directly
 * with an entry, so they test its kind themselves, and they run game code through Guard, which
 * turns exceptions into refusals. Entries live in list_, so pointers to them last only until
 * SetOptions replaces it.
 */
#include "engine/debug/debug_console.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

namespace {

// The result is a view into `s`, so it lives only as long as the caller's text. Blank text must
// return early, since substr at npos would throw.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

ConsoleResult Refuse(std::string message) { return {false, std::move(message)}; }

// The whole text as a number, or nullopt; a leading '+' is allowed as people write it.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  // from_chars takes a minus but no plus, so one plus is dropped: "+5" reads as 5. "+-5" keeps its
  // plus and is refused instead of reading as -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Stopping short of the end is a refusal, so "12abc" is no number; a value too large for T comes
  // back as an error in `ec`.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Shortest text that reads back as the same float; the invariant decimal point.
std::string FloatText(float v) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

constexpr const char* kForm = "expected CATEGORY/OPTION or CATEGORY/OPTION=VALUE";

}  // namespace

// Only the value field that matches the entry's kind is filled in; the other stays zero. `option`
// points into the console's list_.
struct DebugConsole::Parsed {
  const DebugOption* option = nullptr;
  float floatValue = 0;
  int32_t intValue = 0;
};

DebugConsole* DebugConsole::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<DebugConsole>() : nullptr;
}

// Calling this again returns the console already there, with its options and overlay untouched.
DebugConsole& DebugConsole::Install(Engine& engine) {
  if (auto* existing = engine.GetSubsystem<DebugConsole>()) return *existing;
  return engine.AddSubsystem<DebugConsole>();
}

void DebugConsole::SetOptions(std::unique_ptr<ConsoleOptions> options) {
  // The new entries are built before the old object goes, since they never refer to it.
  DebugOptionList list;
  // If Describe throws, neither member has changed yet and the previous options stay shown. Null
  // options leave the list empty.
  if (options) options->Describe(list);
  // The old entries go before the old object they may capture, so none of them outlives it.
  list_ = std::move(list);
  options_ = std::move(options);
}

ConsoleResult DebugConsole::Parse(std::string_view line, Parsed& out) const {
  const std::string_view text = Trim(line);
  if (text.empty()) return Refuse(std::string("empty debug line: ") + kForm);
  const std::string categories = list_.Empty() ? std::string("none") : Join(list_.Categories());
  // The first slash splits the line, so a category cannot contain one but an option name can:
  // "A/B/C=1" is option "B/C" of category "A".
  const auto slash = text.find('/');
  if (slash == std::string_view::npos)
    return Refuse(Quoted(text) + " names no option: " + kForm + "; categories: " + categories);
  const std::string_view category = Trim(text.substr(0, slash));
  std::string_view rest = text.substr(slash + 1);
  std::optional<std::string_view> value;
  // An absent value and an empty one stay distinct: "A/B" leaves `value` unset, "A/B=" sets it to
  // empty text. Only the first '=' after the slash splits, so "A/B=1=2" carries the value "1=2".
  if (const auto eq = rest.find('='); eq != std::string_view::npos) {
    value = Trim(rest.substr(eq + 1));
    rest = rest.substr(0, eq);
  }
  const std::string_view name = Trim(rest);
  const auto inCategory = list_.In(category);
  // The category is tested before the option so that the refusal names the part actually at fault.
  if (inCategory.empty()) return Refuse("unknown category " + Quoted(category) + " in " + Quoted(text) + "; categories: " + categories);
  const DebugOption* option = list_.Find(category, name);
  if (!option) {
    std::vector<std::string> names;
    for (const auto* o : inCategory) names.push_back(o->name);
    return Refuse("unknown option " + Quoted(name) + " in category " + Quoted(category) + "; it has: " + Join(names));
  }
  out.option = option;
  const std::string path = option->Path();
  switch (option->kind()) {
    case DebugOption::Kind::Operation:
      // An empty value counts as given, so "MONEY/ADD_10K=" is refused too.
      if (value) return Refuse(Quoted(path) + " is an operation and takes no value (given " + Quoted(*value) + ")");
      return {true, {}};
    case DebugOption::Kind::Float: {
      if (!value || value->empty()) return Refuse(Quoted(path) + " is a number and needs a value: " + path + "=NUMBER");
      auto number = ParseNumber<float>(*value);
      // from_chars also reads "inf" and "nan" as floats, hence the separate finite test.
      if (!number || !std::isfinite(*number)) return Refuse(Quoted(path) + " takes a finite number, not " + Quoted(*value));
      out.floatValue = *number;
      return {true, {}};
    }
    case DebugOption::Kind::Int: {
      if (!value || value->empty()) return Refuse(Quoted(path) + " is a whole number and needs a value: " + path + "=NUMBER");
      auto number = ParseNumber<int32_t>(*value);
      // "1.5" fails because ".5" is left unread, and 2147483648 because it is one above the
      // int32_t maximum.
      if (!number)
        return Refuse(Quoted(path) + " takes a whole number from " + std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                      std::to_string(std::numeric_limits<int32_t>::max()) + ", not " + Quoted(*value));
      out.intValue = *number;
      return {true, {}};
    }
  }
  return Refuse(Quoted(path) + " cannot be run");
}

ConsoleResult DebugConsole::Check(std::string_view line) const {
  Parsed parsed;
  ConsoleResult r = Parse(line, parsed);
  // Parse leaves the message empty on success, so it is filled in here. The answer covers the
  // line, not whether running the entry would succeed.
  if (r) r.message = parsed.option->Path() + " is available";
  return r;
}

ConsoleResult DebugConsole::Apply(std::string_view line) {
  Parsed parsed;
  ConsoleResult r = Parse(line, parsed);
  if (!r) return r;
  switch (parsed.option->kind()) {
    case DebugOption::Kind::Operation: return Run(*parsed.option);
    case DebugOption::Kind::Float: return SetFloat(*parsed.option, parsed.floatValue);
    case DebugOption::Kind::Int: return SetInt(*parsed.option, parsed.intValue);
  }
  return r;
}

// `done` is built before the call and returned only if the call comes back normally. For a
// property it therefore shows the value asked for, not one read back from the game.
ConsoleResult DebugConsole::Guard(const DebugOption& option, const std::string& done, const std::function<void()>& call) {
  // An entry reaches into game code: whatever it throws stays here, logged as the engine logs
  // any callback's exception, and the caller gets the message.
  try {
    // This catches an operation without a function. The setters pass a lambda, which is never
    // empty, so they test the property's own function inside it.
    if (!call) throw std::logic_error("the entry has nothing to run");
    call();
    return {true, done};
  } catch (const std::exception& e) {
    detail::LogCaught("debug option " + option.Path(), &e);
    return Refuse(option.Path() + " failed: " + e.what());
  } catch (...) {
    detail::LogCaught("debug option " + option.Path(), nullptr);
    return Refuse(option.Path() + " failed");
  }
}

ConsoleResult DebugConsole::Run(const DebugOption& option) {
  const auto* op = std::get_if<DebugOption::Operation>(&option.entry);
  if (!op) return Refuse(Quoted(option.Path()) + " is a number, not an operation");
  return Guard(option, option.Path() + " done", op->run);
}

ConsoleResult DebugConsole::SetFloat(const DebugOption& option, float value) {
  const auto* f = std::get_if<DebugOption::Float>(&option.entry);
  if (!f) return Refuse(Quoted(option.Path()) + " is not a float property");
  // Parse has already refused such values, but a direct caller has not been through Parse.
  if (!std::isfinite(value)) return Refuse(Quoted(option.Path()) + " takes a finite number");
  // Capturing by reference is fine because Guard runs the lambda before it returns and never keeps
  // it.
  return Guard(option, option.Path() + " = " + FloatText(value), [&] {
    if (!f->set) throw std::logic_error("the property cannot be written");
    f->set(value);
  });
}

ConsoleResult DebugConsole::SetInt(const DebugOption& option, int32_t value) {
  const auto* i = std::get_if<DebugOption::Int>(&option.entry);
  if (!i) return Refuse(Quoted(option.Path()) + " is not a whole-number property");
  return Guard(option, option.Path() + " = " + std::to_string(value), [&] {
    if (!i->set) throw std::logic_error("the property cannot be written");
    i->set(value);
  });
}

// An operation, or a property without a getter, falls through to the refusal. Unlike Guard, a
// throwing getter is only reported in the message and not logged here.
ConsoleResult DebugConsole::Read(const DebugOption& option) const {
  try {
    if (const auto* f = std::get_if<DebugOption::Float>(&option.entry); f && f->get) return {true, FloatText(f->get())};
    if (const auto* i = std::get_if<DebugOption::Int>(&option.entry); i && i->get) return {true, std::to_string(i->get())};
    return Refuse(Quoted(option.Path()) + " has no value to read");
  } catch (const std::exception& e) {
    return Refuse(option.Path() + " cannot be read: " + e.what());
  } catch (...) {
    return Refuse(option.Path() + " cannot be read");
  }
}

bool DebugConsole::OverlayTakesEvent(const void* event) {
  DebugConsole* console = Current();
  ConsoleOverlay* overlay = console ? console->Overlay() : nullptr;
  if (!overlay) return false;
  // Starts false, so an event whose handling breaks off before the assignment still reaches the
  // game.
  bool taken = false;
  // A fault in the console must not cost the game its input.
  Guarded("debug console event", [&] { taken = overlay->OnWindowEvent(event); });
  return taken;
}

void DebugConsole::DrawOverlay() {
  DebugConsole* console = Current();
  ConsoleOverlay* overlay = console ? console->Overlay() : nullptr;
  if (overlay) Guarded("debug console draw", [&] { overlay->DrawOverFrame(); });
}

}  // namespace engine
