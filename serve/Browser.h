#pragma once

#include <string>

namespace Serve {

// Opens the address in the user's default browser (xdg-open; open on
// macOS; the shell on Windows) by way of a file of the user's alone that
// sends the browser on to it, so that the token never shows in the list
// of processes that other users of the machine may read. Empty when
// started, else why not; file is that file, for the caller to remove
// once the page is served no more.
std::string OpenInBrowser(const std::string& address, std::string& file);

// The page that sends a browser on to the address.
std::string RedirectPage(const std::string& address);

}  // namespace Serve
