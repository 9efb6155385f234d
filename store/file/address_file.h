#pragma once
// The address file "formadr.dat" of the process, and how the file store keeps a printed entry.

#include <cstdint>

#include "store/address.h"
#include "store/file/record_file.h"
#include "store/stored_entry.h"

// The one address file of the process ("formadr.dat" in the data folder), set up at first use.
CRecordFile& GetAddressFile();

// Stores a printed entry: a new address, or the recalled one (loadedNumber) with today as its
// print date and, when its texts were changed and the user agrees, the new texts. A recalled
// address is updated only while its place still holds it; otherwise the entry becomes a new
// address. A file error is not shown on its own: it is part of the reason.
store::StoredEntry StoreEntry(const AddressEntry& entry, int32_t loadedNumber);
