#pragma once
// The address file "formadr.dat" of the process.

#include "store/file/record_file.h"

// The one address file of the process ("formadr.dat" in the data folder), set up at first use.
CRecordFile& GetAddressFile();
