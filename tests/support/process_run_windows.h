#pragma once
// Starting and waiting for a test's process on Windows; included by process_run.h. The caller
// keeps a number for the process as on Linux; the handle behind it stays here until the end.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

namespace windows_process {

inline std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// One argument as the C runtime of the started program splits the command line again: quoted,
// with backslashes before a quote doubled.
inline std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

inline HANDLE OutputFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline std::map<pid_t, HANDLE>& Started() {
  static std::map<pid_t, HANDLE> started;
  return started;
}

}  // namespace windows_process

// argv[0] is the program's path; -1 when it could not be started.
inline pid_t StartProcess(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                          const Capture& capture) {
  using namespace windows_process;
  std::wstring command;
  for (const std::string& a : argv) command += (command.empty() ? L"" : L" ") + Quoted(Wide(a));
  const HANDLE out = OutputFile(capture.out);
  const HANDLE err = OutputFile(capture.err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                      &startup, &process) != 0;
  CloseHandle(out);
  CloseHandle(err);
  if (!started) return -1;
  CloseHandle(process.hThread);
  const auto pid = static_cast<pid_t>(process.dwProcessId);
  Started()[pid] = process.hProcess;
  return pid;
}

inline ProcessRun FinishProcess(pid_t pid, const Capture& capture, std::chrono::seconds limit) {
  using namespace windows_process;
  ProcessRun run;
  const auto found = Started().find(pid);
  if (found == Started().end()) return run;
  const HANDLE process = found->second;
  Started().erase(found);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
  if (WaitForSingleObject(process, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    run.hung = true;
  }
  DWORD code = 0;
  run.code = GetExitCodeProcess(process, &code) && !run.hung ? static_cast<int>(code) : -1;
  CloseHandle(process);
  run.out = ReadWholeFile(capture.out);
  run.err = ReadWholeFile(capture.err);
  return run;
}

}  // namespace test_support
