#pragma once

#include <optional>
#include <string>

// A line typed on the terminal without its echo (a password), after the
// prompt; nothing where there is no terminal to ask.
// HiddenInput-posix.cpp and HiddenInput-win32.cpp.
std::optional<std::string> AskHidden(const std::string& prompt);
