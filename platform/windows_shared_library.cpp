/*
 * Windows side of SharedLibrary. UTF-8 paths are widened for LoadLibraryW, and Load unloads first,
 * so one object holds at most one module; Resolve gives null while none is loaded.
 * GetExecutableFolder gives the running program's folder.
 */
#include <windows.h>

#include <QString>

#include "platform/shared_library.h"

namespace platform {
namespace {

std::wstring Wide(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()).toStdWString(); }

}  // namespace

bool SharedLibrary::Load(const std::string& path) {
  Unload();
  // No message box of the system when the file or a DLL it needs is missing: the caller says it.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  handle_ = LoadLibraryW(Wide(path).c_str());
  // The previous mode comes back, so the rest of the process keeps its own error boxes.
  SetErrorMode(previous);
  return handle_ != nullptr;
}

void* SharedLibrary::Resolve(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

void SharedLibrary::Unload() {
  if (handle_) {
    FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
  }
}

bool SharedLibrary::IsLoadedInProcess(const std::string& path) {
  // Unlike LoadLibrary, this takes no reference.
  return GetModuleHandleW(Wide(path).c_str()) != nullptr;
}

std::string GetExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result equal to the size means the path was cut short, so the buffer doubles (260, then
    // 520 and so on) and the call repeats; zero gives an empty string.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string path = QString::fromStdWString(buffer).toUtf8().toStdString();
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const auto slash = path.rfind('/');
  // Keeps the trailing slash, with backslashes already turned to slashes, so a program in C:\App
  // gives C:/App/.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace platform
