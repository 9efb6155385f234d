// borvenda-start.exe, what the start-menu entry runs: starts the installed program in the user's
// own program folder, %LOCALAPPDATA%\Borvenda (or the folder BORVENDA_HOME names). The program
// takes its folder (pictures, manual, "daten\") from the current directory, so every user gets
// one of their own, with copies of the installed pictures and manual and a "daten\" that no
// upgrade or uninstall touches. A first start creates it.
//
// Its arguments go to the program, paths made absolute from where it was started. The program is a console program (its
// command-line modes write to the console); started from here it runs without a console window.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kTitle[] = L"Borvenda";

void Tell(const std::wstring& text) { MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR); }

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(n);
  return value;
}

std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A copy is made when there is none, and renewed when the installed file is newer (an upgrade);
// a file the user changed later stays.
bool CopyIfNewer(const std::wstring& from, const std::wstring& to) {
  WIN32_FILE_ATTRIBUTE_DATA source, target;
  if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &source)) return false;
  if (GetFileAttributesExW(to.c_str(), GetFileExInfoStandard, &target) &&
      CompareFileTime(&source.ftLastWriteTime, &target.ftLastWriteTime) <= 0)
    return true;
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

// Copies every file matching `pattern` in `from` into `to`, folders included; false when one fails.
bool CopyMatching(const std::wstring& from, const std::wstring& to, const wchar_t* pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((from + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = MakeFolder(to + name) && CopyMatching(from + name + L"\\", to + name + L"\\", L"*") && ok;
    } else {
      ok = CopyIfNewer(from + name, to + name) && ok;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ok;
}

// An argument quoted so that the program's parser gives it back unchanged.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// A path the user gave counts from where the user stood, not from the program folder.
std::wstring Absolute(const std::wstring& path) {
  if (path.empty()) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(n);
  return full;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  const size_t n = wcslen(prefix);
  return text.size() >= n &&
         CompareStringOrdinal(text.c_str(), static_cast<int>(n), prefix, static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

// The program's command line: its own path, then this program's arguments, the paths among them
// made absolute (as the launcher on Linux does).
std::wstring ProgramCommandLine(const std::wstring& program) {
  std::wstring line = Quoted(program);
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  bool pathNext = false;
  for (int i = 1; arguments && i < count; ++i) {
    std::wstring argument = arguments[i];
    if (pathNext) {
      argument = Absolute(argument);
      pathNext = false;
    } else if (argument == L"--pdf" || argument == L"--png" || argument == L"--entry" || argument == L"--batch") {
      pathNext = true;
    } else if (StartsWithNoCase(argument, L"/import:") && argument.size() > 8) {
      argument = argument.substr(0, 8) + Absolute(argument.substr(8));
    }
    line += L" " + Quoted(argument);
  }
  LocalFree(arguments);
  return line;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring installed = ExecutableFolder();
  std::wstring folder = Environment(L"BORVENDA_HOME");
  if (folder.empty()) {
    const std::wstring local = Environment(L"LOCALAPPDATA");
    if (local.empty()) {
      Tell(L"Die Umgebungsvariable LOCALAPPDATA ist nicht gesetzt. Bitte mit BORVENDA_HOME den Programmordner nennen.");
      return 1;
    }
    folder = local + L"\\Borvenda";
  }
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  if (!MakeFolder(folder) || !MakeFolder(folder + L"daten") || !IsFolder(folder + L"daten")) {
    Tell(L"Der Programmordner " + folder + L"daten kann nicht angelegt werden.");
    return 1;
  }
  // Missing pictures show as empty forms, a missing manual as a message: the program still starts.
  bool copied = CopyMatching(installed, folder, L"*.gif") && CopyMatching(installed, folder, L"bg0.jpg");
  if (IsFolder(installed + L"handbuch"))
    copied = MakeFolder(folder + L"handbuch") &&
             CopyMatching(installed + L"handbuch\\", folder + L"handbuch\\", L"*") && copied;
  if (!copied) Tell(L"Die Bilder oder das Handbuch können nicht nach " + folder + L" kopiert werden; sie fehlen dort.");

  const std::wstring program = installed + L"borvenda.exe";
  std::wstring commandLine = ProgramCommandLine(program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Started from a console or a script, the program's answers go where this one's would.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE),
               errors = GetStdHandle(STD_ERROR_HANDLE);
  const bool passOn = output && output != INVALID_HANDLE_VALUE && errors && errors != INVALID_HANDLE_VALUE;
  if (passOn) {
    for (const HANDLE handle : {input, output, errors}) {
      if (handle && handle != INVALID_HANDLE_VALUE)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, passOn ? TRUE : FALSE, CREATE_NO_WINDOW,
                      nullptr, folder.c_str(), &startup, &process)) {
    Tell(L"Das Programm " + program + L" kann nicht gestartet werden.");
    return 1;
  }
  CloseHandle(process.hThread);
  // Its exit code becomes this one, for whoever waits for the start.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
