// The browser's shell, on the C++ side: one calculator of the list, wired to
// the tally as the windows are, and its layout handed to the page in one
// block. The page's script realises that layout and forwards its events.

#include "AllCalculators.h"
#include "Bitmask.h"
#include "Catalog.h"
#include "HeadlessCalculator.h"
#include "PageAddress.h"
#include "Reading.h"
#include "WindowLayout.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

// A text's width in CSS pixels, in the page's caption face at a size; the
// face must have loaded.
EM_JS(int, MeasureText, (const char* text, double points, int weight, int italic), {
    Module.measure = Module.measure || document.createElement('canvas').getContext('2d');
    Module.measure.font = (italic ? "italic " : "") + weight + " " + points + "pt Liberation Sans Narrow";
    return Math.ceil(Module.measure.measureText(UTF8ToString(text)).width);
});

namespace {

std::unique_ptr<HeadlessCalculator> calculator;
const CalculatorDefinition* definition = nullptr;
const CatalogEntry* entry = nullptr;
std::string answer;  // the last text handed to the page; valid until the next call

void Append(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void Append(std::string& out, const PixelRect& rect)
{
    out += '[' + std::to_string(rect.Left) + ',' + std::to_string(rect.Top) + ',' + std::to_string(rect.Width) + ',' +
           std::to_string(rect.Height) + ']';
}

// A colour as CSS has it, or the role the page maps to the light or dark scheme.
void Append(std::string& out, const Colour& colour)
{
    static constexpr std::string_view roles[] = {"", "menu-text", "menu", "window"};
    if (colour.Role != SystemColour::None) {
        Append(out, roles[static_cast<int>(colour.Role)]);
        return;
    }
    char css[8];
    std::snprintf(css, sizeof css, "#%06x", colour.Rgb & 0xFFFFFF);
    Append(out, css);
}

const char* Answer(std::string text)
{
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

// The calculators, by program name and title, each with its variables (one,
// or one per level) and its number of boxes:
// ["tolvane","Vornak - Tolvane",["vk_adminControl1",...],31],...
EMSCRIPTEN_KEEPALIVE const char* bmc_list()
{
    std::string out = "[";
    for (const NamedCalculator& named : AllCalculators()) {
        out += out.size() > 1 ? ",[" : "[";
        Append(out, named.Program);
        out += ',';
        Append(out, named.Definition.Title);
        out += ",[";
        if (const CatalogEntry* catalogued = FindCalculator(named.Program))
            for (std::size_t i = 0; i < catalogued->Variables.size(); ++i) {
                out += i ? "," : "";
                Append(out, catalogued->Variables[i]);
            }
        out += "]," + std::to_string(named.Definition.Flags.size()) + ']';
    }
    return Answer(out + "]");
}

// Opens a calculator by program name; false when there is none.
EMSCRIPTEN_KEEPALIVE int bmc_open(const char* program)
{
    for (const NamedCalculator& named : AllCalculators())
        if (named.Program == program) {
            definition = &named.Definition;
            entry = FindCalculator(program);
            calculator = std::make_unique<HeadlessCalculator>(named.Definition);
            calculator->Tick();
            return 1;
        }
    return 0;
}

// The whole layout at a resolution, as one JSON document.
EMSCRIPTEN_KEEPALIVE const char* bmc_layout(int dpi)
{
    static constexpr std::string_view kinds[] = {"banner", "heading", "instruction", "box", "option",
                                                 "label-button", "frame", "rule", "output"};
    static constexpr std::string_view actions[] = {"", "reset", "all"};
    const WindowLayout layout(*definition, dpi);
    std::string out = "{\"title\":";
    Append(out, definition->Title);
    out += ",\"width\":" + std::to_string(layout.ClientWidth()) + ",\"height\":" + std::to_string(layout.ClientHeight()) +
           ",\"line\":" + std::to_string(layout.LineThickness()) + ",\"fonts\":{";
    static constexpr std::pair<FontRole, std::string_view> roles[] = {{FontRole::Default, "default"},
                                                                      {FontRole::LabelButton, "label-button"},
                                                                      {FontRole::Heading, "heading"},
                                                                      {FontRole::Instruction, "instruction"}};
    for (const auto& [role, name] : roles) {
        const FontSpec font = FontOf(role);
        if (role != FontRole::Default)
            out += ',';
        Append(out, name);
        out += ":{\"points\":" + std::to_string(font.PointSize) + ",\"weight\":" + std::to_string(font.Weight) +
               ",\"italic\":" + (font.Italic ? "true" : "false") + '}';
    }
    out += "}";
    if (definition->Banner) {
        out += ",\"banner\":";
        Append(out, definition->Banner->Image);
    }
    out += ",\"elements\":[";
    bool first = true;
    for (const LayoutElement& element : layout.Elements()) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"kind\":";
        Append(out, kinds[static_cast<int>(element.Kind)]);
        out += ",\"name\":";
        Append(out, element.Name);
        out += ",\"text\":";
        Append(out, element.Text);
        out += ",\"rect\":";
        Append(out, element.Rect);
        out += ",\"face\":";
        Append(out, element.Face);
        out += ",\"background\":";
        Append(out, element.Background);
        out += ",\"colour\":";
        Append(out, element.TextColour);
        out += ",\"font\":";
        Append(out, roles[static_cast<int>(element.Font)].second);
        out += ",\"tab\":" + std::to_string(element.TakesFocus ? element.TabPosition : -1);
        if (element.Does != Action::None) {
            out += ",\"action\":";
            Append(out, actions[static_cast<int>(element.Does)]);
        }
        out += '}';
    }
    return Answer(out + "]}");
}

// The texts' sizes by the layout's rule, measured in the page: the captions'
// one size, and each fixed text's own: {"captions":8.25,"texts":{"Label1":9.75,...}}.
// mark and margin are the page's room for a check mark and round a text.
EMSCRIPTEN_KEEPALIVE const char* bmc_fit(int mark, int margin)
{
    const WindowLayout layout(*definition);
    const auto widthIn = [](FontRole role) {
        return [role](std::string_view text, double size) {
            const FontSpec font = FontOf(role);
            return MeasureText(std::string(text).c_str(), size, font.Weight, font.Italic ? 1 : 0);
        };
    };
    std::string out = "{\"captions\":" + std::to_string(CaptionPointSize(layout, mark, widthIn(FontRole::Default))) +
                      ",\"texts\":{";
    bool first = true;
    for (const LayoutElement& element : layout.Elements()) {
        if (element.Kind != ElementKind::LabelButton && element.Kind != ElementKind::Heading &&
            element.Kind != ElementKind::Instruction)
            continue;
        out += first ? "" : ",";
        first = false;
        Append(out, element.Name);
        out += ':' + std::to_string(TextPointSize(element, margin, widthIn(element.Font)));
    }
    return Answer(out + "}}");
}

EMSCRIPTEN_KEEPALIVE void bmc_click(const char* control)
{
    calculator->Click(control);
}

EMSCRIPTEN_KEEPALIVE void bmc_reset()
{
    calculator->ClickReset();
}

EMSCRIPTEN_KEEPALIVE void bmc_all()
{
    calculator->ClickAll();
}

EMSCRIPTEN_KEEPALIVE void bmc_level(const char* option)
{
    calculator->ChooseLevel(option);
}

// The names of the ticked boxes, blank-separated; a newline and the selected
// level option's name (none where there are no levels); a newline and the
// output line. By name, so the page sets each box whatever order it holds
// them in.
EMSCRIPTEN_KEEPALIVE const char* bmc_state()
{
    calculator->Tick();
    std::string out;
    for (const FlagSpec& flag : definition->Flags)
        if (calculator->StateOf(flag.ControlName) == FlagState::Ticked) {
            if (!out.empty())
                out += ' ';
            out += flag.ControlName;
        }
    out += '\n';
    if (const LevelOption* level = calculator->SelectedLevel())
        out += level->ControlName;
    out += '\n';
    out += calculator->Output();
    return Answer(out);
}

// The state the page shows, for its address: "N" or "K:N".
EMSCRIPTEN_KEEPALIVE const char* bmc_address()
{
    calculator->Tick();
    const LevelOption* option = calculator->SelectedLevel();
    const auto value = static_cast<std::uint32_t>(ParseTotal(calculator->Tally().State().Total));
    return Answer(AddressOf(*entry, {option ? LevelOf(*option) : 1, value}));
}

}  // extern "C"

namespace {

// Shows a state as a user would reach it: from the start, the level chosen,
// then each box ticked.
void Show(const PageState& state)
{
    calculator = std::make_unique<HeadlessCalculator>(*definition);
    for (const LevelOption& option : definition->LevelOptions)
        if (LevelOf(option) == state.Level)
            calculator->ChooseLevel(option.ControlName);
    for (const FlagSpec& flag : definition->Flags)
        if (state.Value & BitOf(flag))
            calculator->Click(flag.ControlName);
    calculator->Tick();
}

}  // namespace

extern "C" {

// Shows the state of an address; empty, or why it cannot be shown (and
// then nothing changes).
EMSCRIPTEN_KEEPALIVE const char* bmc_go(const char* address)
{
    std::string problem;
    const std::optional<PageState> state = ReadAddress(*entry, address, problem);
    if (state)
        Show(*state);
    return Answer(problem);
}

// A pasted console command, configuration line or bare value, read as the
// decoder and the companion read it. This calculator's variable shows its
// value's boxes (and level): {"shown":true,"unknown_bits":[..]}; another
// calculator's: {"other":"NAME","address":"K:N","variable":"..."}; else
// {"problem":".."}.
EMSCRIPTEN_KEEPALIVE const char* bmc_paste(const char* text)
{
    std::string_view pasted = text;
    while (!pasted.empty() && (pasted.back() == '\n' || pasted.back() == '\r' || pasted.back() == ' '))
        pasted.remove_suffix(1);
    while (!pasted.empty() && pasted.front() == ' ')
        pasted.remove_prefix(1);
    const bool bare = !pasted.empty() && pasted.find_first_not_of("0123456789") == std::string_view::npos;
    const Reading reading = bare ? ReadValueOrLine(entry->Program, pasted) : ReadValueOrLine(pasted, std::nullopt);
    std::string out = "{";
    if (!reading.Problem.empty()) {
        out += "\"problem\":";
        Append(out, reading.Problem);
        return Answer(out + "}");
    }
    std::uint32_t known = 0;
    for (const FlagSpec* flag : reading.Result.Flags)
        known |= BitOf(*flag);
    // A bare value names no level: the page's own stays.
    const LevelOption* selected = calculator->SelectedLevel();
    const int level = reading.Variable ? static_cast<int>(reading.Variable->Index) + 1
                      : selected         ? LevelOf(*selected)
                                         : 1;
    if (reading.Calculator != entry) {
        out += "\"other\":";
        Append(out, reading.Calculator->Program);
        out += ",\"variable\":";
        Append(out, reading.Variable->Name());
        out += ",\"address\":";
        Append(out, AddressOf(*reading.Calculator, {level, known}));
        return Answer(out + "}");
    }
    Show({level, known});
    out += "\"shown\":true,\"unknown_bits\":[";
    for (std::size_t i = 0; i < reading.Result.UnknownBits.size(); ++i)
        out += (i > 0 ? "," : "") + std::to_string(reading.Result.UnknownBits[i]);
    return Answer(out + "]}");
}

// The companion's decode of a value (with a calculator's name) or a line:
// {"calculator":..,"variable":..,"value":..,"captions":[..],"unknown_bits":[..]}
// or {"problem":..}.
EMSCRIPTEN_KEEPALIVE const char* bmc_decode(const char* program, const char* text)
{
    const bool named = program && *program;
    const Reading reading =
        ReadValueOrLine(named ? program : text, named ? std::optional<std::string_view>(text) : std::nullopt);
    std::string out = "{";
    if (!reading.Problem.empty()) {
        out += "\"problem\":";
        Append(out, reading.Problem);
        return Answer(out + "}");
    }
    out += "\"calculator\":";
    Append(out, reading.Calculator->Program);
    out += ",\"variable\":";
    if (reading.Variable)
        Append(out, reading.Variable->Name());
    else
        out += "null";
    out += ",\"value\":" + std::to_string(reading.Value) + ",\"captions\":[";
    for (std::size_t i = 0; i < reading.Result.Flags.size(); ++i) {
        if (i > 0)
            out += ',';
        Append(out, reading.Result.Flags[i]->Caption);
    }
    out += "],\"unknown_bits\":[";
    std::uint32_t unknown = 0;
    for (std::size_t i = 0; i < reading.Result.UnknownBits.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(reading.Result.UnknownBits[i]);
        unknown |= reading.Result.UnknownBits[i];
    }
    // The calculator's page at this value's boxes (the bits no box has left out).
    const int level = reading.Variable ? static_cast<int>(reading.Variable->Index) + 1 : 1;
    out += "],\"address\":";
    Append(out, std::string(reading.Calculator->Program) + ".html#" +
                    AddressOf(*reading.Calculator, {level, reading.Value & ~unknown}));
    return Answer(out + "}");
}

}  // extern "C"
