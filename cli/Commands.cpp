#include "Commands.h"

#include "Bitmask.h"
#include "Catalog.h"
#include "ConfigScanner.h"
#include "Editor.h"
#include "Explainer.h"
#include "Reading.h"
#include "EditedFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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
    return QuotedText(text);
}

int UnknownCalculator(const std::string& name)
{
    return Usage("unknown calculator " + Quoted(name) + " (one of: " + CalculatorNames() + ")");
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

int FileError(const std::string& message)
{
    std::cerr << "bitmaskcalc: " << message << '\n';
    return UsageError;
}

// Findings go to standard output and problems to standard error, each
// buffered; turning from one to the other flushes the first, so that with
// 2>&1 every problem still shows beside its line.
class Streams {
public:
    std::ostream& Out()
    {
        if (errors_)
            std::cerr.flush();
        errors_ = false;
        return std::cout;
    }
    std::ostream& Err()
    {
        if (!errors_)
            std::cout.flush();
        errors_ = true;
        return std::cerr;
    }

private:
    bool errors_ = false;
};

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
        streams_.Out().write(text_.data(), static_cast<std::streamsize>(text_.size()));
    }
    void Problem(std::size_t line, std::string_view message) override
    {
        streams_.Err() << name_ << ':' << line << ": " << message << '\n';
    }

private:
    std::string name_;
    std::string text_;
    Streams streams_;
};

// Streams one JSON document: each finding is written as it is made, so the
// memory used stays the same whatever the size of the configuration.
class JsonSink final : public ExplainSink {
public:
    explicit JsonSink(const std::string& name) : name_(name)
    {
        streams_.Out() << "{\"file\": " << Dumped(name) << ", \"findings\": [";
    }
    ~JsonSink() { streams_.Out() << (first_ ? "]}\n" : "\n]}\n"); }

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
        streams_.Err() << name_ << ':' << line << ": " << message << '\n';
    }

private:
    void Write(const json& finding)
    {
        streams_.Out() << (first_ ? "\n  " : ",\n  ") << Dumped(finding);
        first_ = false;
    }
    std::string name_;
    bool first_ = true;
    Streams streams_;
};

// The variable a calculator's name and level stand for (level 1 where none
// is given); otherwise status is set to the usage error's.
std::optional<VariableMatch> VariableOf(const std::string& name, std::optional<int> level, int& status)
{
    const CatalogEntry* calculator = FindCalculator(name);
    if (!calculator) {
        status = UnknownCalculator(name);
        return std::nullopt;
    }
    const auto levels = static_cast<int>(calculator->Variables.size());
    if (level && levels == 1) {
        std::string leveled;
        for (const CatalogEntry& entry : Catalog())
            if (entry.Variables.size() > 1)
                leveled += (leveled.empty() ? "" : ", ") + std::string(entry.Program);
        status = Usage(std::string(calculator->Program) + " has no levels: --level is for " + leveled);
        return std::nullopt;
    }
    if (level && (*level < 1 || *level > levels)) {
        status = Usage("level " + std::to_string(*level) + " is not one of 1 to " + std::to_string(levels));
        return std::nullopt;
    }
    return VariableMatch{calculator, static_cast<std::size_t>(level.value_or(1) - 1)};
}

// The boxes of these captions; false with status set at an unknown one.
bool FlagsCaptioned(const CatalogEntry& calculator, const std::vector<std::string>& captions,
                    std::vector<const FlagSpec*>& flags, int& status)
{
    for (const std::string& caption : captions) {
        const FlagSpec* flag = FlagCaptioned(*calculator.Definition, caption);
        if (!flag) {
            status = Usage("unknown caption " + Quoted(caption) + " for " + std::string(calculator.Program) +
                           " (bitmaskcalc show " + std::string(calculator.Program) + " lists them)");
            return false;
        }
        flags.push_back(flag);
    }
    return true;
}

// "+Blaster, -Melee": the boxes that a change of value ticks and unticks, in box order.
std::string ChangedBoxes(const CalculatorDefinition& definition, std::uint32_t before, std::uint32_t after)
{
    std::string changed;
    for (const FlagSpec& flag : definition.Flags) {
        const bool was = (before & BitOf(flag)) != 0;
        const bool is = (after & BitOf(flag)) != 0;
        if (was == is)
            continue;
        changed += changed.empty() ? "" : ", ";
        changed += is ? '+' : '-';
        changed += flag.Caption;
    }
    return changed;
}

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
    int status = Understood;
    const auto variable = VariableOf(name, level, status);
    std::vector<const FlagSpec*> flags;
    if (!variable || !FlagsCaptioned(*variable->Calculator, captions, flags, status))
        return status;
    std::cout << AssignmentLine(variable->Name(), TotalOf(*variable->Calculator->Definition, flags)) << '\n';
    return Understood;
}

int Decode(const std::string& first, const std::optional<std::string>& second, bool asJson)
{
    const Reading reading =
        ReadValueOrLine(first, second ? std::optional<std::string_view>(*second) : std::nullopt);
    if (!reading.Problem.empty() && reading.UsageProblem)
        return Usage(reading.Problem);
    if (!reading.Problem.empty()) {
        std::cerr << "bitmaskcalc: " << reading.Problem << '\n';
        return Problems;
    }
    const CatalogEntry* calculator = reading.Calculator;
    const auto& variable = reading.Variable;
    const std::optional<std::uint32_t> value = reading.Value;
    const Decoded& decoded = reading.Result;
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

int Explain(const std::string& file, bool asJson, bool effective)
{
    const bool standardInput = file == "-";
    std::ifstream opened;
    if (!standardInput) {
        std::error_code error;
        if (std::filesystem::is_directory(PathOf(file), error))
            return FileError("cannot read " + Quoted(file) + ": it is a directory");
        errno = 0;
        opened.open(PathOf(file), std::ios::binary);
        if (!opened) {
            const int why = errno;
            return FileError("cannot read " + Quoted(file) + (why != 0 ? ": " + std::string(std::strerror(why)) : ""));
        }
    }
    std::istream& in = standardInput ? std::cin : opened;
    const std::string name = standardInput ? "(standard input)" : file;
    // A configuration may hold a problem on every line: write standard error
    // in blocks rather than a write per word, and flush it at the end.
    std::cerr.unsetf(std::ios::unitbuf);
    bool understood = false;
    if (asJson) {
        JsonSink sink(name);
        understood = ::Explain(in, sink, effective);
    } else {
        TextSink sink(name);
        understood = ::Explain(in, sink, effective);
    }
    std::cerr.flush();
    std::cerr.setf(std::ios::unitbuf);
    if (in.bad())
        return Usage("cannot read " + Quoted(name));
    return understood ? Understood : Problems;
}

int Edit(const EditRequest& request)
{
    int status = Understood;
    const auto variable = VariableOf(request.Name, request.Level, status);
    std::vector<const FlagSpec*> ticks;
    std::vector<const FlagSpec*> unticks;
    if (!variable || !FlagsCaptioned(*variable->Calculator, request.Tick, ticks, status) ||
        !FlagsCaptioned(*variable->Calculator, request.Untick, unticks, status))
        return status;
    const bool changesBoxes = !ticks.empty() || !unticks.empty();
    if (request.Value && changesBoxes)
        return Usage("--value replaces the whole value: give it without --tick and --untick");
    if (!request.Value && !changesBoxes)
        return Usage("nothing to change: give --tick CAPTION, --untick CAPTION or --value N");
    for (const FlagSpec* flag : ticks)
        if (std::find(unticks.begin(), unticks.end(), flag) != unticks.end())
            return Usage(Quoted(flag->Caption) + " is both ticked and unticked");
    std::optional<std::uint32_t> given;
    if (request.Value && !(given = ParseValue(*request.Value)))
        return Usage(Quoted(*request.Value) + " is not a value: values are plain digits from 0 to 2147483647");

    const std::string& file = request.File;
    EditedFile edited;
    if (const std::string reason = edited.Open(PathOf(file)); !reason.empty())
        return FileError("cannot edit " + Quoted(file) + ": " + reason);
    const EditPlan plan = PlanEdit(edited.Read(), *variable);
    if (edited.Read().bad())
        return FileError("cannot read " + Quoted(file));
    if (!plan.Refusal.empty()) {
        std::cerr << file << ":" << plan.RefusalLine << ": " << plan.Refusal << ": nothing written\n";
        return UsageError;
    }

    const std::string where = file + ":" + std::to_string(EditedLine(plan)) + ": " + variable->Name();
    // Where no line sets the variable, ticks start from nothing.
    const std::optional<std::uint32_t> old =
        plan.Line == 0 ? std::optional<std::uint32_t>(0) : ParseValue(plan.OldValue.value_or(""));
    if (!old && !given) {
        std::cerr << where << ": "
                  << (plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\" is not a value" : std::string("no value"))
                  << ": nothing written (--value N replaces it)\n";
        return Problems;
    }
    const std::uint32_t before = old.value_or(0);
    std::uint32_t value = given.value_or(before);
    for (const FlagSpec* flag : ticks)
        value |= BitOf(*flag);
    for (const FlagSpec* flag : unticks)
        value &= ~BitOf(*flag);

    const CalculatorDefinition& definition = *variable->Calculator->Definition;
    const Decoded decoded = Decode(definition, value);
    if (!decoded.UnknownBits.empty())
        std::cerr << where << " = " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded)
                  << "; kept\n";
    if (plan.Line != 0 && old && before == value) {
        std::cout << where << " = " << value << ", already so: nothing written\n";
        return Understood;
    }

    if (NeedsHandEdit(plan)) {
        std::cerr << file << ": a start script without a server command line to take " << variable->Name()
                  << ": add " << CommandLineWords(*variable, value)
                  << " to the line that starts the server; nothing written\n";
        return UsageError;
    }
    if (plan.ByteOrderMark)
        std::cerr << file << ":1: starts with a UTF-8 byte-order mark; kept\n";
    const std::string replacement = Replacement(plan, *variable, value);
    if (request.DryRun) {
        WriteEditDiff(edited.Read(), std::cout, plan, replacement, file);
        return Understood;
    }
    const std::string reason =
        edited.Replace([&](std::ostream& out) { return CopyEdited(edited.Read(), out, plan, replacement); });
    if (!reason.empty())
        return FileError("cannot edit " + Quoted(file) + ": " + reason + "; it is unchanged");

    const std::string was = plan.Line == 0 ? "(unset)"
                            : old          ? std::to_string(before)
                            : plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\""
                                            : "(no value)";
    std::cout << where << " = " << was << " -> " << value;
    const std::string changed = ChangedBoxes(definition, before, value);
    if (!changed.empty())
        std::cout << ": " << changed;
    std::cout << '\n';
    return Understood;
}

}  // namespace Commands
