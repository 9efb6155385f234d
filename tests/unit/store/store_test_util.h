#pragma once
// Shared helpers of the store tests: an address file in a temp program folder, raw record bytes
// and a message output that records what the user would have seen.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/feedback.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/record_file.h"
#include "tests/unit/settings/temp_program_folder.h"

class RecordedMessages : public store::MessageOutput {
 public:
  RecordedMessages() { store::SetMessageOutput(this); }
  ~RecordedMessages() override { store::SetMessageOutput(nullptr); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::string> errors, warnings;
};

// A file object set up as the address file, with its own (empty) index.
inline std::unique_ptr<CRecordFile> MakeAddressFile() {
  auto file = std::make_unique<CRecordFile>();
  file->SetControlSize(CAddressRecord::kRecordSize);
  CAddressRecord prototype;
  file->Setup(prototype, 380, "formadr.dat", false, false);
  file->EnableIndex(true);
  return file;
}

// 344 bytes of an occupied address record with the given numbers and first line.
inline std::string RawAddress(int8_t belegt, int32_t nummer, int32_t externNr, const std::string& name = "") {
  std::string bytes(CAddressRecord::kRecordSize, '\0');
  bytes[0] = static_cast<char>(belegt);
  std::memcpy(&bytes[1], &nummer, 4);  // the test machines are little-endian, as the file is
  std::memcpy(&bytes[5], &externNr, 4);
  std::memcpy(&bytes[9], name.data(), std::min<size_t>(name.size(), 39));
  bytes[51] = bytes[52] = '\xFF';
  return bytes;
}

inline int32_t Int32At(const std::string& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
