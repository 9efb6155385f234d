#pragma once
// A library loaded at run time (dlopen, LoadLibraryW): load, look up an export, unload.

#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary() { Unload(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // False when the file is missing or cannot be loaded.
  bool Load(const std::string& path);
  bool IsLoaded() const { return handle_ != nullptr; }
  // The address of an exported symbol, or null.
  void* Resolve(const char* name) const;
  void Unload();

  // Whether the file is loaded in this process at all (by this object or another).
  static bool IsLoadedInProcess(const std::string& path);

 private:
  void* handle_ = nullptr;
};

// The folder of the running executable, with "/" at the end; empty when unknown.
std::string GetExecutableFolder();

}  // namespace platform
