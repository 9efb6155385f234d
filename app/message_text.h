#pragma once
// Fills the "%s" places of a message of the string table in turn, as the messages were written
// for printf. Texts are code page 1252.

#include <initializer_list>
#include <string>
#include <string_view>

namespace app {

// "%%" gives "%"; a "%s" without an argument left stays empty.
std::string FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace app
