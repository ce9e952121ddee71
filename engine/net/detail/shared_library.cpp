/*
 * Wraps dlopen and dlsym, keeping the first failure as text that marks the library unusable.
 */
#include "engine/net/detail/shared_library.h"

#include <dlfcn.h>

namespace engine::net::detail {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "cannot open " + soname_ + ": " + (why ? why : "unknown error");
  }
}

void* SharedLibrary::Symbol(const char* name) {
  // With glibc a null handle means RTLD_DEFAULT, so dlsym would search the whole process.
  if (!handle_) return nullptr;
  void* symbol = dlsym(handle_, name);
  if (!symbol && error_.empty()) error_ = soname_ + " has no " + name;
  return symbol;
}

}  // namespace engine::net::detail
