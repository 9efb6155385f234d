#pragma once
// The column profiles of "daten/profile.ini", one section per profile, read with the reader of
// "data.ini". A file that starts with the UTF-8 byte-order mark, or whose bytes beyond ASCII are
// all UTF-8, is UTF-8 (as a script or an editor writes it); any other is code page 1252, as the
// program writes "data.ini". Messages are German, code page 1252.

#include <string>
#include <string_view>
#include <vector>

#include "form/order_profile.h"

inline constexpr std::string_view kOrderProfileFileName = "profile.ini";

// The profile named `name` (letter case ignored) from the file at `path`. False with a message
// naming the file, or the profile and what is wrong with it.
bool LoadOrderProfile(const std::string& path, std::string_view name, OrderProfile& profile, std::string& message);
// The profiles the file holds, in file order; empty when it cannot be read.
std::vector<std::string> OrderProfileNames(const std::string& path);
// Writes the profile as its section, replacing one of the same name, and keeps the rest of the
// file and its encoding (a new file is code page 1252); written whole or not at all.
bool SaveOrderProfile(const std::string& path, const OrderProfile& profile, std::string& message);
