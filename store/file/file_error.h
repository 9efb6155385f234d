#pragma once
// The causes of a failed file operation of the store and their texts, as the error box names them.

#include <string>

// Causes of a failed file operation, as the error box names them.
enum ErrorCause : int {
  kNoErrorInfo = 0,
  kGenericError = 1,
  kFileNotFound = 2,
  kBadPath = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidFile = 6,
  kRemoveCurrentDir = 7,
  kDirectoryFull = 8,
  kBadSeek = 9,
  kHardIO = 10,
  kSharingViolation = 11,
  kLockViolation = 12,
  kDiskFull = 13,
  kEndOfFile = 14,
};

// The system's error number as one of the causes above.
int ErrorCauseFromErrno(int error);
// "Der folgende Fehler ist aufgetreten:\n" + cause text + "\n" + path (code page 1252).
std::string FileErrorText(const std::string& path, int cause);
