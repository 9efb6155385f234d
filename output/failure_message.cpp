/*
 * Joins text, file name and tail into one string, converting only the parts not already in the
 * target encoding.
 */
#include "output/failure_message.h"

#include "text/cp1252.h"

namespace output {

std::string FailureMessage::Cp1252() const { return text + text::FromUtf8Lossy(file) + tail; }

std::string FailureMessage::Utf8() const { return text::ToUtf8(text) + file + text::ToUtf8(tail); }

}  // namespace output
