#include "Commands.h"

#include "Bitmask.h"
#include "Catalog.h"
#include "ConfigScanner.h"
#include "Explainer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace Commands {

namespace {

using nlohmann::json;

// Outside text may hold any bytes: never let it stop the output.
std::string Dumped(const json& document, int indent = -1)
{
    return document.dump(indent, ' ', false, json::error_handler_t::replace);
}

void Print(const json& document)
{
    std::cout << Dumped(document, 2) << '\n';
}

std::string Quoted(std::string_view text)
{
    return "'" + Printable(text) + "'";
}

int UnknownCalculator(const std::string& name)
{
    return Usage("unknown calculator " + Quoted(name) + " (one of: tolvane, skerrin, pallowen, dunmerle)");
}

std::string Variables(const CatalogEntry& calculator)
{
    const auto& variables = calculator.Variables;
    return variables.size() == 1 ? variables.front() : variables.front() + " .. " + variables.back();
}

json CaptionsOf(const Decoded& decoded)
{
    json captions = json::array();
    for (const FlagSpec* flag : decoded.Flags)
        captions.push_back(std::string(flag->Caption));
    return captions;
}

// A text without letters is meant as a value, not as a pasted line.
bool LooksLikeValue(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; });
}

int NotAValue(std::string_view text)
{
    return Usage(Quoted(text) + " is not a value: values are plain digits from 0 to 2147483647");
}

class TextSink final : public ExplainSink {
public:
    explicit TextSink(std::string name) : name_(std::move(name)) {}

    void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded& decoded) override
    {
        // One reused buffer and one write a line: explain prints a line for
        // most lines of a configuration.
        text_.assign(name_);
        text_ += ':';
        text_ += std::to_string(line);
        text_ += ": ";
        text_ += variable.Name();
        text_ += " = ";
        text_ += std::to_string(value);
        text_ += ':';
        if (decoded.Flags.empty())
            text_ += value == 0 ? " none" : " no known box";
        for (std::size_t i = 0; i < decoded.Flags.size(); ++i) {
            text_ += i == 0 ? " " : ", ";
            text_ += decoded.Flags[i]->Caption;
        }
        text_ += '\n';
        std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    }
    void Problem(std::size_t line, std::string_view message) override
    {
        std::cerr << name_ << ':' << line << ": " << message << '\n';
    }

private:
    std::string name_;
    std::string text_;
};

// Streams one JSON document: each finding is written as it is made, so the
// memory used stays the same whatever the size of the configuration.
class JsonSink final : public ExplainSink {
public:
    explicit JsonSink(const std::string& name) : name_(name)
    {
        std::cout << "{\"file\": " << Dumped(name)
                  << ", \"findings\": [";
    }
    ~JsonSink() { std::cout << (first_ ? "]}\n" : "\n]}\n"); }

    void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded& decoded) override
    {
        Write({{"line", line},
               {"calculator", std::string(variable.Calculator->Program)},
               {"variable", variable.Name()},
               {"value", value},
               {"captions", CaptionsOf(decoded)},
               {"unknown_bits", decoded.UnknownBits}});
    }
    void Problem(std::size_t line, std::string_view message) override
    {
        Write({{"line", line}, {"problem", std::string(message)}});
        std::cerr << name_ << ':' << line << ": " << message << '\n';
    }

private:
    void Write(const json& finding)
    {
        std::cout << (first_ ? "\n  " : ",\n  ") << Dumped(finding);
        first_ = false;
    }
    std::string name_;
    bool first_ = true;
};

}  // namespace

int Usage(const std::string& message)
{
    std::cerr << "bitmaskcalc: " << message << "\nTry 'bitmaskcalc --help' for more information.\n";
    return UsageError;
}

int List()
{
    for (const CatalogEntry& calculator : Catalog()) {
        std::cout << std::left << std::setw(10) << calculator.Program << std::setw(38) << Variables(calculator)
                  << std::right << std::setw(3) << calculator.Definition->Flags.size() << " boxes  "
                  << FullValue(*calculator.Definition) << '\n';
    }
    return Understood;
}

int Show(const std::string& name, bool asJson)
{
    const CatalogEntry* calculator = FindCalculator(name);
    if (!calculator)
        return UnknownCalculator(name);
    if (asJson) {
        json boxes = json::array();
        for (const FlagSpec& flag : calculator->Definition->Flags)
            boxes.push_back({{"number", NumberOf(flag)}, {"value", BitOf(flag)}, {"caption", std::string(flag.Caption)}});
        Print({{"calculator", std::string(calculator->Program)},
               {"variables", calculator->Variables},
               {"full_value", FullValue(*calculator->Definition)},
               {"boxes", boxes}});
        return Understood;
    }
    for (const FlagSpec& flag : calculator->Definition->Flags)
        std::cout << std::setw(2) << NumberOf(flag) << std::setw(12) << BitOf(flag) << "  " << flag.Caption << '\n';
    return Understood;
}

int Encode(const std::string& name, std::optional<int> level, const std::vector<std::string>& captions)
{
    const CatalogEntry* calculator = FindCalculator(name);
    if (!calculator)
        return UnknownCalculator(name);
    const auto levels = static_cast<int>(calculator->Variables.size());
    if (level && levels == 1)
        return Usage(std::string(calculator->Program) + " has no levels: --level is for tolvane");
    if (level && (*level < 1 || *level > levels))
        return Usage("level " + std::to_string(*level) + " is not one of 1 to " + std::to_string(levels));
    std::vector<const FlagSpec*> flags;
    for (const std::string& caption : captions) {
        const FlagSpec* flag = FlagCaptioned(*calculator->Definition, caption);
        if (!flag)
            return Usage("unknown caption " + Quoted(caption) + " for " + std::string(calculator->Program) +
                         " (bitmaskcalc show " + std::string(calculator->Program) + " lists them)");
        flags.push_back(flag);
    }
    const std::string& variable = calculator->Variables[static_cast<std::size_t>(level.value_or(1) - 1)];
    std::cout << AssignmentLine(variable, TotalOf(*calculator->Definition, flags)) << '\n';
    return Understood;
}

int Decode(const std::string& first, const std::optional<std::string>& second, bool asJson)
{
    const CatalogEntry* calculator = nullptr;
    if (second) {
        calculator = FindCalculator(first);
        if (!calculator)
            return UnknownCalculator(first);
    }
    const std::string& text = second ? *second : first;
    std::optional<std::uint32_t> value;
    std::optional<VariableMatch> variable;
    if (LooksLikeValue(text)) {
        value = ParseValue(text);
        if (!value)
            return NotAValue(text);
        if (!calculator)
            return Usage("a value alone does not say which calculator: bitmaskcalc decode NAME " + Printable(text));
    } else {
        ConfigScanner scanner;
        const auto& assignments = scanner.Scan(text);
        if (assignments.size() != 1)
            return Usage(Quoted(text) + " is not one command that sets a variable (explain reads several)");
        const Assignment& assignment = assignments.front();
        variable = FindVariable(assignment.Variable);
        if (!variable)
            return Usage("unknown variable " + Quoted(assignment.Variable));
        if (calculator && variable->Calculator != calculator)
            return Usage(Quoted(assignment.Variable) + " is not a variable of " + std::string(calculator->Program));
        calculator = variable->Calculator;
        value = assignment.Value ? ParseValue(*assignment.Value) : std::nullopt;
        if (!value)
            return NotAValue(assignment.Value.value_or(""));
    }

    const Decoded decoded = Decode(*calculator->Definition, *value);
    if (asJson) {
        Print({{"calculator", std::string(calculator->Program)},
               {"variable", variable ? json(variable->Name()) : json(nullptr)},
               {"value", *value},
               {"captions", CaptionsOf(decoded)},
               {"unknown_bits", decoded.UnknownBits}});
    } else {
        for (const FlagSpec* flag : decoded.Flags)
            std::cout << flag->Caption << '\n';
    }
    if (decoded.UnknownBits.empty())
        return Understood;
    std::cerr << "bitmaskcalc: " << *value << ": " << UnknownBitsMessage(*calculator, decoded) << '\n';
    return Problems;
}

int Explain(const std::string& file, bool asJson)
{
    const bool standardInput = file == "-";
    std::ifstream opened;
    if (!standardInput) {
        std::error_code error;
        if (std::filesystem::is_directory(file, error))
            return Usage("cannot read " + Quoted(file) + ": it is a directory");
        opened.open(file, std::ios::binary);
        if (!opened)
            return Usage("cannot read " + Quoted(file));
    }
    std::istream& in = standardInput ? std::cin : opened;
    const std::string name = standardInput ? "(standard input)" : file;
    // A configuration may hold a problem on every line: write standard error
    // in blocks rather than a write per word, and flush it at the end.
    std::cerr.unsetf(std::ios::unitbuf);
    bool understood = false;
    if (asJson) {
        JsonSink sink(name);
        understood = ::Explain(in, sink);
    } else {
        TextSink sink(name);
        understood = ::Explain(in, sink);
    }
    std::cerr.flush();
    std::cerr.setf(std::ios::unitbuf);
    if (in.bad())
        return Usage("cannot read " + Quoted(name));
    return understood ? Understood : Problems;
}

}  // namespace Commands
