#pragma once
// A table of names below a folder and what OpenRegularFile must make of each; a file that opens
// holds the five bytes "12345".

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <span>
#include <string>

#include "settings/file_io.h"
#include "settings/regular_file.h"

struct OpenCase {
  const char* name;  // UTF-8, below the folder, or a whole path of the system
  settings::OpenStatus status;
};

// The program's paths are UTF-8 on every system (path::string() is the code page on Windows).
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// Checks every case; `opened` is called on the descriptor of each file that opened.
template <typename OnOpened>
void ExpectOpenStatus(const std::filesystem::path& dir, std::span<const OpenCase> cases, OnOpened opened) {
  for (const OpenCase& c : cases) {
    const std::string path =
        Utf8Path(dir / std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(c.name))));
    const settings::OpenedFile file = settings::OpenRegularFile(path, O_RDONLY);
    EXPECT_EQ(file.status, c.status) << c.name;
    EXPECT_EQ(file.fd >= 0, c.status == settings::OpenStatus::kOpened) << c.name;
    if (file.fd < 0) continue;
    EXPECT_EQ(file.size, 5u) << c.name;
    opened(file.fd, c.name);
    settings::file_io::Close(file.fd);
  }
}

inline void ExpectOpenStatus(const std::filesystem::path& dir, std::span<const OpenCase> cases) {
  ExpectOpenStatus(dir, cases, [](int, const char*) {});
}
