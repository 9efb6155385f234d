/*
 * Reads and writes keys of the GLOBAL section of data.ini, opening the file anew on every call. A
 * read takes the whole text and looks up the key. A write reads the text, applies every change to
 * it in turn and replaces the file in one atomic write. The WriteResult reports the path and, on
 * failure, a cause and an error number. The typed helpers are built on these two methods.
 */
#include "settings/data_ini.h"

#include <cerrno>
#include <string>

#include "settings/folders.h"
#include "settings/profile_file.h"
#include "settings/regular_file.h"
#include "text/cconv.h"

CDataIni::CDataIni() : fileName_("data.ini"), section_("GLOBAL") {}

std::string CDataIni::GetFilePath() const { return GetDataFilePath(fileName_); }

std::string CDataIni::GetString(std::string_view key, std::string_view def) const {
  std::string content;
  settings::ReadWholeFile(GetFilePath(), content);
  return ValueIn(content, key, def);
}

std::string CDataIni::ValueIn(std::string_view content, std::string_view key, std::string_view def) const {
  std::string value = settings::FindProfileValue(content, section_, key).value_or(std::string(def));
  // The cut also applies to def: a 9000-byte value comes back as its first 8095 bytes.
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

settings::WriteResult CDataIni::Write(const settings::Changes& changes) {
  using settings::ReadStatus;
  using settings::WriteCause;
  settings::WriteResult result;
  result.path = GetFilePath();
  std::string content;
  // A file that is there but cannot be read whole is left alone rather than replaced by the new keys.
  switch (settings::ReadRegularFile(result.path, settings::kMaxProfileFileBytes, content)) {
    case ReadStatus::kRead:
    case ReadStatus::kMissing:
      break;
    case ReadStatus::kNotRegular:
      result.cause = WriteCause::kNotRegular;
      return result;
    case ReadStatus::kTooLarge:
      result.cause = WriteCause::kTooLarge;
      return result;
    case ReadStatus::kFailed:
      // errno is taken immediately after the failed read, before any later call can overwrite it.
      result.error = errno;
      result.cause = WriteCause::kUnreadable;
      return result;
  }
  // Changes are applied in order, so a key set twice keeps the later value. The file is not
  // touched until all of them are in the text.
  for (const auto& [key, value] : changes.Items()) content = settings::SetProfileValue(content, section_, key, value);
  if (!settings::WriteWholeFileAtomic(result.path, content, &result.error)) {
    // The cause comes from the error number that the atomic write reported.
    result.cause = settings::WriteCauseFromErrno(result.error);
  }
  return result;
}

bool CDataIni::WriteString(std::string_view key, std::string_view value) {
  return static_cast<bool>(Write(settings::Changes().Set(key, value)));
}

int32_t CDataIni::GetInt(std::string_view key, int32_t def) const {
  const std::string value = GetString(key, "");
  // Only an empty text falls back to def, so a stored "0" gives 0 rather than def.
  return value.empty() ? def : text::Atoi(value);
}

bool CDataIni::WriteInt(std::string_view key, int32_t value) { return WriteString(key, std::to_string(value)); }
