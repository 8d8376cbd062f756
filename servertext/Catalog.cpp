/*
 * Builds one lasting list of the calculators and the server variables they assign, and answers
 * look-ups by program or variable name. BuildCatalog takes the variable names out of the
 * definitions' command prefixes and puts them in level order. Catalog builds the list on first
 * use; the finders return pointers into it, so it must not change afterwards. MentionsVariable
 * keeps an index of its own, made from the same list, to pass over text quickly before any closer
 * reading.
 */
#include "Catalog.h"

#include "AllCalculators.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>

namespace {

// "set vk_adminControl3 " -> "vk_adminControl3"
std::string VariableOf(std::string_view prefix)
{
    constexpr std::string_view command = "set ";
    if (prefix.starts_with(command))
        prefix.remove_prefix(command.size());
    // The prefix ends in a blank so that a value can follow; left on, it would keep the name from
    // equalling one read from a server or configuration.
    while (!prefix.empty() && prefix.back() == ' ')
        prefix.remove_suffix(1);
    return std::string(prefix);
}

}  // namespace

int LevelOf(const LevelOption& option)
{
    int level = 0;
    int scale = 1;
    // Reads the digits from the last one backwards: a caption ending in "12" gives 2 * 1, then 1 *
    // 10, so 12. A caption without a closing digit gives 0. The cast is needed because isdigit is
    // undefined for negative char values.
    for (auto c = option.Caption.rbegin(); c != option.Caption.rend() && std::isdigit(static_cast<unsigned char>(*c));
         ++c, scale *= 10)
        level += (*c - '0') * scale;
    return level;
}

namespace {

std::vector<CatalogEntry> BuildCatalog()
{
    std::vector<CatalogEntry> entries;
    for (const NamedCalculator& calculator : AllCalculators()) {
        // The entry keeps a pointer to the definition for the rest of the program, so
        // AllCalculators must return storage that lasts as long.
        CatalogEntry entry{calculator.Program, &calculator.Definition, {}};
        const auto options = calculator.Definition.LevelOptions;
        if (options.empty()) {
            entry.Variables.push_back(VariableOf(calculator.Definition.InitialPrefix));
        } else {
            std::vector<const LevelOption*> byLevel;
            for (const LevelOption& option : options)
                byLevel.push_back(&option);
            // Sorted by level because an index into Variables means a place in level order:
            // captions ending in 3, 1, 2 are stored as 1, 2, 3. Options of equal level keep the
            // definition's order.
            std::stable_sort(byLevel.begin(), byLevel.end(),
                             [](const LevelOption* a, const LevelOption* b) { return LevelOf(*a) < LevelOf(*b); });
            for (const LevelOption* option : byLevel)
                entry.Variables.push_back(VariableOf(option->Prefix));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::span<const CatalogEntry> Catalog()
{
    static const std::vector<CatalogEntry> entries = BuildCatalog();
    return entries;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // ASCII only, and no locale look-up per character: configurations are
    // read a million lines at a time.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

const CatalogEntry* FindCalculator(std::string_view program)
{
    for (const CatalogEntry& entry : Catalog())
        if (EqualsIgnoringCase(entry.Program, program))
            return &entry;
    return nullptr;
}

std::string CalculatorNames(std::string_view lastJoin)
{
    std::string names;
    const auto catalog = Catalog();
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        // The last join replaces the comma: with " or ", two names give "a or b" and three give
        // "a, b or c". A single name gets no join.
        if (i > 0)
            names += i + 1 == catalog.size() ? lastJoin : std::string_view(", ");
        names += catalog[i].Program;
    }
    return names;
}

// Compares whole names and returns the first match in catalog order. The index follows the sorted
// Variables, not the definition's own list of level options.
std::optional<VariableMatch> FindVariable(std::string_view name)
{
    for (const CatalogEntry& entry : Catalog())
        for (std::size_t i = 0; i < entry.Variables.size(); ++i)
            if (EqualsIgnoringCase(entry.Variables[i], name))
                return VariableMatch{&entry, i};
    return std::nullopt;
}

bool MentionsVariable(std::string_view text)
{
    // Each variable's name in lower case, found by its first two letters:
    // pairs that ordinary text seldom holds ("g_", "dm", "vk").
    struct Names {
        std::array<unsigned char, 256> Lower{};
        std::array<bool, 256> First{};  // in either case
        std::bitset<1 << 16> Pairs;
        std::vector<std::pair<std::size_t, std::string>> All;  // with its first pair
        // Lower has to be filled before the loop over the catalog, since both the lowered names
        // and Pair read it. Names need at least two characters, as the first two are read without
        // a check.
        Names()
        {
            for (int c = 0; c < 256; ++c)
                Lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            for (const CatalogEntry& entry : Catalog())
                for (const std::string& variable : entry.Variables) {
                    std::string lower;
                    for (char c : variable)
                        lower += static_cast<char>(Lower[static_cast<unsigned char>(c)]);
                    Pairs[Pair(lower[0], lower[1])] = true;
                    First[static_cast<unsigned char>(lower[0])] = true;
                    // The scan tests the text's raw byte against First, so both cases of the
                    // letter are marked.
                    First[static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(lower[0])))] = true;
                    All.emplace_back(Pair(lower[0], lower[1]), lower);
                }
        }
        std::size_t Pair(char a, char b) const
        {
            // The first letter fills the high byte and the second the low one: "g_" and "G_" both
            // give 0x675F. The result is always below 65536, the size of Pairs.
            return std::size_t{Lower[static_cast<unsigned char>(a)]} << 8 | Lower[static_cast<unsigned char>(b)];
        }
    };
    // Built on the first call and shared by later ones, so the catalog is walked only once for it.
    static const Names names;
    // Two cheap tests come before the names are compared: the first byte, then the pair. A text
    // shorter than two characters holds no pair and gives false.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!names.First[static_cast<unsigned char>(text[i])])
            continue;
        const std::size_t pair = names.Pair(text[i], text[i + 1]);
        if (!names.Pairs[pair])
            continue;
        // Several names may start with the same pair, so each of them is tried. A name inside a
        // longer word also counts, so true means only that the text deserves a proper reading.
        for (const auto& [first, name] : names.All)
            if (first == pair && text.size() - i >= name.size() && EqualsIgnoringCase(text.substr(i, name.size()), name))
                return true;
    }
    return false;
}
