#include "Screen.h"

#include "Catalog.h"

// Windows has the calculators' own windows for this; the picker is for the
// terminals of servers reached over SSH.
std::string Screen::Unusable()
{
    std::string programs;
    for (const CatalogEntry& entry : Catalog())
        programs += (programs.empty() ? "" : ", ") + std::string(entry.Program) + ".exe";
    return "on Windows the calculators' windows do this (" + programs + ")";
}

std::unique_ptr<Screen> Screen::Open(std::uint32_t, std::string& reason)
{
    reason = Unusable();
    return nullptr;
}

Screen::~Screen() = default;

struct Screen::Terminal {};

int Screen::Rows() const { return 0; }
int Screen::Columns() const { return 0; }
void Screen::Erase() {}
void Screen::Put(int, int, std::string_view, Paint) {}
void Screen::Show(int, int) {}
PickerKey Screen::Read() { return {PickerKey::Kind::Escape}; }
int Screen::Signal() const { return 0; }
