#pragma once

#include <span>
#include <string_view>

namespace Serve {

// The page's own files, built into the program from serve/page/: its
// path ("/servers.js"), media type and bytes.
struct PageFile {
    std::string_view Path;
    std::string_view Type;
    std::string_view Bytes;
};
std::span<const PageFile> PageFiles();

}  // namespace Serve
