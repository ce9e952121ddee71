#pragma once
// Internal: a system library opened at its first use instead of linked. No compatibility promise.

#include <string>

namespace engine::net::detail {

/// A shared library opened by soname and kept until the process ends (never closed: libraries
/// such as OpenSSL clean up in exit handlers that must find their code still mapped).
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// Points `slot` at the function `name`; a missing one makes the library unusable (Error names
  /// the first missing function).
  template <class Function>
  void Bind(Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(Symbol(name));
  }
  /// True when the library opened and every bound function was found.
  bool Usable() const { return error_.empty(); }
  /// Why it is not usable; empty when it is.
  const std::string& Error() const { return error_; }

 private:
  void* Symbol(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine::net::detail
