#include "Browser.h"

namespace Serve {

std::string RedirectPage(const std::string& address)
{
    // The address holds hex digits, a colon, slashes and ?= alone: nothing to escape.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"refresh\" content=\"0;url=" + address + "\">\n"
           "<title>Game servers</title></head>\n<body><p><a href=\"" + address +
           "\">Open the servers page</a></p></body></html>\n";
}

}  // namespace Serve
