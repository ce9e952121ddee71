#include "window_frontend.h"

#include <dlfcn.h>

#include <system_error>

namespace boltdrift {
namespace {

// The module opened once for the process. It is never closed: SDL and the GL driver register
// exit handlers that must find their code still mapped.
class WindowModule {
 public:
  WindowModule() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
      error_ = "cannot find the executable's folder: " + ec.message();
      return;
    }
    const std::filesystem::path file = exe.parent_path() / kWindowModuleFile;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error_ = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
      return;
    }
    entry_ = reinterpret_cast<OpenWindowEntry>(dlsym(handle, kWindowModuleEntry));
    if (!entry_) error_ = file.string() + " has no " + kWindowModuleEntry;
  }

  OpenWindowEntry Entry(std::string* error) const {
    if (!entry_ && error) *error = error_;
    return entry_;
  }

 private:
  OpenWindowEntry entry_ = nullptr;
  std::string error_;
};

}  // namespace

std::unique_ptr<WindowFrontend> OpenWindow(const WindowRequest& request, std::string* error) {
  static const WindowModule module;  // loaded by the first windowed run of the process
  OpenWindowEntry entry = module.Entry(error);
  if (!entry) return nullptr;
  return std::unique_ptr<WindowFrontend>(entry(request, error));
}

}  // namespace boltdrift
