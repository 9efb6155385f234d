/*
 * Wraps dlopen, dlsym and dlclose around one handle owned by each object, and finds the running
 * program's folder through the /proc/self/exe link.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace platform {

bool SharedLibrary::Load(const std::string& path) {
  Unload();
  // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void* SharedLibrary::Resolve(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

void SharedLibrary::Unload() {
  if (handle_) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

bool SharedLibrary::IsLoadedInProcess(const std::string& path) {
  // RTLD_NOLOAD never loads the file; it returns a handle only when the file is already loaded.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return false;
  ::dlclose(h);  // drops the reference RTLD_NOLOAD just added
  return true;
}

std::string GetExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  // "/usr/bin/app" gives "/usr/bin/".
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace platform
