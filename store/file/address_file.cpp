/*
 * Returns the one address file; a static initializer sets it up on the first call, and every later
 * call gets the same object.
 */
#include "store/file/address_file.h"

#include "store/file/address_record.h"

CRecordFile& GetAddressFile() {
  static CRecordFile file;
  static const bool setUp = [] {
    file.SetControlSize(CAddressRecord::kRecordSize);
    CAddressRecord prototype;
    file.Setup(prototype, 380, "formadr.dat", false, false);
    file.EnableIndex(true);
    return true;
  }();
  (void)setUp;
  return file;
}
