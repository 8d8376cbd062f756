#include "Browser.h"

#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <string>

namespace Serve {

namespace {

std::wstring Wide(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    return wide;
}

}  // namespace

std::string OpenInBrowser(const std::string& address)
{
    // %TEMP% is the user's own folder: the page there is read by the user alone.
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"bmc", 0, path) == 0)
        return "cannot write the page that opens it";
    std::wstring page = path;
    DeleteFileW(path);
    page += L".html";
    {
        std::ofstream out(page, std::ios::binary);
        out << RedirectPage(address);
        if (!out)
            return "cannot write the page that opens it";
    }
    const auto started = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (started <= 32)
        return "Windows found no browser to open it";
    return {};
}

}  // namespace Serve
