/*
 * Loads and saves column profiles in a settings file where each section is one profile. Every path
 * first runs the raw bytes through Decode, which yields code page 1252 text and records whether
 * the file was UTF-8 and had a byte-order mark. The section reader then works only on that text.
 * SaveOrderProfile uses the recorded flags to write the file back in the encoding it was read in.
 */
#include "form/order_profile_file.h"

#include <cstdio>

#include "settings/output_file.h"
#include "settings/profile_file.h"
#include "settings/regular_file.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/nearest_letter.h"
#include "text/utf8_validator.h"

using namespace text::literals;

namespace {

constexpr std::string_view kOpen = "„"_cp;
constexpr std::string_view kClose = "“"_cp;
constexpr std::string_view kCannotRead = "Die Profildatei kann nicht gelesen werden: "_cp;
constexpr std::string_view kCharacter = " enthält das Zeichen "_cp;
constexpr std::string_view kCharacterEnd = ", das sich nicht drucken lässt (nicht in Codepage 1252)."_cp;
constexpr std::string_view kNoProfile = "Das Profil "_cp;
constexpr std::string_view kNotIn = " steht nicht in "_cp;
constexpr std::string_view kKnown = ". Vorhandene Profile: "_cp;
constexpr std::string_view kNone = ". Die Datei enthält kein Profil."_cp;
constexpr std::string_view kCannotWrite = "Die Profildatei kann nicht geschrieben werden: "_cp;

// The utf8 flag means the text must be converted back to UTF-8 on save, and bom means the
// three-byte mark is put back in front.
struct Decoded {
  std::string text;  // code page 1252
  bool utf8 = false;
  bool bom = false;
};

bool IsAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool Decode(const std::string& path, const std::string& raw, Decoded& out, std::string& message) {
  out = Decoded{};
  // A file shorter than three bytes simply compares unequal, so an empty file has no mark.
  out.bom = raw.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::string_view body = std::string_view(raw).substr(out.bom ? 3 : 0);
  text::Utf8Validator validator;
  // A body with no byte above 0x7F counts as code page 1252, not UTF-8. For example, "Name=Müller"
  // with ü as 0xC3 0xBC passes the validator and is marked UTF-8.
  out.utf8 = out.bom || (!IsAscii(body) && validator.Feed(body) && validator.Finish());
  if (!out.utf8) {
    out.text = std::string(body);
    return true;
  }
  char32_t refused = 0;
  // A character outside code page 1252 fails the load rather than being replaced, and refused
  // holds its code point for the message, such as U+0142.
  if (!text::ConvertToCp1252(body, out.text, nullptr, refused)) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
    message =
        "Die Profildatei " + text::FromUtf8Lossy(path) + std::string(kCharacter) + code + std::string(kCharacterEnd);
    return false;
  }
  return true;
}

}  // namespace

bool LoadOrderProfile(const std::string& path, std::string_view name, OrderProfile& profile, std::string& message) {
  std::string raw;
  if (!settings::ReadWholeFile(path, raw)) {
    message = std::string(kCannotRead) + text::FromUtf8Lossy(path);
    return false;
  }
  Decoded decoded;
  if (!Decode(path, raw, decoded, message)) return false;
  const std::vector<std::string> names = settings::ProfileSectionNames(decoded.text);
  // The first section whose name matches ignoring case wins, and its name as written in the file,
  // not the requested one, goes to ParseOrderProfile.
  for (const std::string& n : names) {
    if (text::EqualsNoCase(n, name))
      return ParseOrderProfile(n, settings::ProfileSectionKeys(decoded.text, n), profile, message);
  }
  message = std::string(kNoProfile) + std::string(kOpen) + std::string(name) + std::string(kClose) +
            std::string(kNotIn) + text::FromUtf8Lossy(path);
  // With no sections at all, the message ends with kNone instead of a list of known profiles.
  if (names.empty()) return message += std::string(kNone), false;
  message += std::string(kKnown);
  for (size_t i = 0; i < names.size(); ++i) message += (i ? ", " : "") + names[i];
  message += ".";
  return false;
}

std::vector<std::string> OrderProfileNames(const std::string& path) {
  std::string raw, ignored;
  Decoded decoded;
  // A read failure and a decode failure both give an empty list, and the decode message is
  // dropped.
  if (!settings::ReadWholeFile(path, raw) || !Decode(path, raw, decoded, ignored)) return {};
  return settings::ProfileSectionNames(decoded.text);
}

bool SaveOrderProfile(const std::string& path, const OrderProfile& profile, std::string& message) {
  std::string raw;
  Decoded decoded;
  switch (settings::ReadRegularFile(path, settings::kMaxProfileFileBytes, raw)) {
    case settings::ReadStatus::kRead:
      if (!Decode(path, raw, decoded, message)) return false;
      break;
    // A missing file leaves decoded empty and not UTF-8, so the new file holds only this section
    // in code page 1252.
    case settings::ReadStatus::kMissing:
      break;
    default:
      // A file that is there but cannot be read whole is left alone rather than replaced.
      message = std::string(kCannotRead) + text::FromUtf8Lossy(path);
      return false;
  }
  std::string content = settings::ReplaceProfileSection(decoded.text, profile.name, OrderProfileKeys(profile));
  // Re-encodes only a file read as UTF-8, restoring its mark if it had one.
  if (decoded.utf8) content = (decoded.bom ? "\xEF\xBB\xBF" : "") + text::ToUtf8(content);
  int error = 0;
  if (!settings::WriteWholeFileAtomic(path, content, &error)) {
    message = std::string(kCannotWrite) + text::FromUtf8Lossy(path) + " (" +
              text::FromUtf8Lossy(settings::ErrnoText(error)) + ")";
    return false;
  }
  return true;
}
