// The commands that read: list, show, encode, decode and explain.
#include "Commands.h"

#include "ConfigScanner.h"
#include "EditedFile.h"
#include "Explainer.h"
#include "FarPath.h"
#include "FileToEdit.h"
#include "Reading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <memory>

namespace Commands {

namespace {

using nlohmann::json;

// "first .. last" stands for the whole group, so the catalog must list a calculator's variables in
// order, and at least one of them.
std::string Variables(const CatalogEntry& calculator)
{
    const auto& variables = calculator.Variables;
    return variables.size() == 1 ? variables.front() : variables.front() + " .. " + variables.back();
}

// Findings go to standard output and problems to standard error, each
// buffered; turning from one to the other flushes the first, so that with
// 2>&1 every problem still shows beside its line.
class Streams {
public:
    // Flushes only when the previous write went to the other stream, so a run of findings stays
    // buffered.
    std::ostream& Out()
    {
        if (errors_)
            std::cerr.flush();
        errors_ = false;
        return std::cout;
    }
    // The mirror of Out: findings made before this problem reach the terminal or pipe first.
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

// Prints each finding as one line that begins with the file's name and the line number. Settings
// and problems share one Streams, which keeps them in the order found.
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
        AppendCaptions(text_, value, decoded);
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
    // Opens the document; the destructor closes it. The output is valid JSON only once the sink is
    // gone, so it must be destroyed before anything else is written to standard output.
    explicit JsonSink(const std::string& name) : name_(name)
    {
        streams_.Out() << "{\"file\": " << Dumped(name) << ", \"findings\": [";
    }
    // With no findings the array closes on the same line, as "[]}".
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
        // A problem is written twice, into the document for programs and to standard error for
        // people.
        Write({{"line", line}, {"problem", std::string(message)}});
        streams_.Err() << name_ << ':' << line << ": " << message << '\n';
    }

private:
    void Write(const json& finding)
    {
        // The comma goes before each finding but the first, since a streaming writer cannot know
        // which one is the last.
        streams_.Out() << (first_ ? "\n  " : ",\n  ") << Dumped(finding);
        first_ = false;
    }
    std::string name_;
    bool first_ = true;
    Streams streams_;
};

int List()
{
    for (const CatalogEntry& calculator : Catalog()) {
        // setw holds for one output only, while left and right stay set until changed, hence the
        // switch back to right for the number of boxes.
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
        // The document is built whole before it is printed, unlike JsonSink's, as a calculator has
        // a limited number of boxes.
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
    // The order matters: captions are looked up in the calculator of variable, which exists only
    // when the first test passes. Either failure returns the status set by the call that failed.
    if (!variable || !FlagsCaptioned(*variable->Calculator, captions, flags, status))
        return status;
    std::cout << AssignmentLine(variable->Name(), TotalOf(*variable->Calculator->Definition, flags)) << '\n';
    return Understood;
}

int Decode(const std::string& first, const std::optional<std::string>& second, bool asJson)
{
    const Reading reading =
        ReadValueOrLine(first, second ? std::optional<std::string_view>(*second) : std::nullopt);
    // Wrong usage and an unreadable value end with different statuses, so a script can tell them
    // apart. Past both tests the reading is complete, and calculator and value can be
    // dereferenced.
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
        // The variable is null when the reading names none, so the key is present either way.
        Print({{"calculator", std::string(calculator->Program)},
               {"variable", variable ? json(variable->Name()) : json(nullptr)},
               {"value", *value},
               {"captions", CaptionsOf(decoded)},
               {"unknown_bits", decoded.UnknownBits}});
    } else {
        for (const FlagSpec* flag : decoded.Flags)
            std::cout << flag->Caption << '\n';
    }
    // The known captions are already printed by now; leftover bits add a message and turn the
    // status into Problems.
    if (decoded.UnknownBits.empty())
        return Understood;
    std::cerr << "bitmaskcalc: " << *value << ": " << UnknownBitsMessage(*calculator, decoded) << '\n';
    return Problems;
}

// Picks one of three sources, a far file, standard input or a local file, and passes it as one
// stream to the global Explain, which reports through a sink. Failures to open return before a
// sink exists, so no half-begun JSON document is printed for them.
int Explain(const std::string& file, bool asJson, bool effective)
{
    const bool standardInput = file == "-";
    std::ifstream opened;
    std::istringstream far;
    const bool onFarMachine = NamesFarFile(file);
    if (onFarMachine) {
        std::string error;
        // A far file is fetched whole into memory before it is explained, while the other two
        // sources are read as they come.
        const std::optional<std::string> bytes = FarFileBytes(file, error);
        if (!bytes)
            return Failure("cannot read " + QuotedFile(file) + ": " + error);
        far.str(*bytes);
    } else if (!standardInput) {
        std::error_code error;
        // On Linux a directory can be opened as a stream and fails only when read, so it is
        // refused by name here. The error_code form does not throw; if the check itself fails it
        // gives false, and the opening below reports the reason.
        if (std::filesystem::is_directory(PathOf(file), error))
            return Failure("cannot read " + QuotedFile(file) + ": it is a directory");
        // Cleared so that a reason left by an earlier call is not shown for this one. It may still
        // be 0 after a failure, and the message then goes without a reason.
        errno = 0;
        opened.open(PathOf(file), std::ios::binary);
        if (!opened) {
            // Saved at once, because building the message below may change errno.
            const int why = errno;
            return Failure("cannot read " + QuotedFile(file) + (why != 0 ? ": " + std::string(std::strerror(why)) : ""));
        }
    }
    // The cast gives the string stream and the file stream a common type; without it the
    // conditional does not compile.
    std::istream& in = standardInput ? std::cin : onFarMachine ? static_cast<std::istream&>(far) : opened;
    const std::string name = standardInput ? "(standard input)" : file;
    // A configuration may hold a problem on every line: write standard error
    // in blocks rather than a write per word, and flush it at the end.
    std::cerr.unsetf(std::ios::unitbuf);
    bool understood = false;
    if (asJson) {
        // The sink lives only in this block, so its destructor has ended the JSON document before
        // the flush and the check for a failed read below.
        JsonSink sink(name);
        // The leading :: selects the global function; without it the name would find this
        // namespace's own Explain.
        understood = ::Explain(in, sink, effective);
    } else {
        TextSink sink(name);
        understood = ::Explain(in, sink, effective);
    }
    std::cerr.flush();
    // Restores the usual immediate writing, so messages after this point appear at once.
    std::cerr.setf(std::ios::unitbuf);
    // A failed read outranks the findings: what was explained covers only part of the input, so
    // its result is not returned.
    if (in.bad())
        return Usage("cannot read " + QuotedFile(name));
    return understood ? Understood : Problems;
}

}  // namespace

Runner SetupList(CLI::App&)
{
    return List;
}

Runner SetupShow(CLI::App& command)
{
    struct Options {
        std::string Name;
        bool Json = false;
    };
    // Held by the returned runner, which keeps the fields alive between parsing, when they are
    // filled, and running.
    auto options = std::make_shared<Options>();
    command.add_option("NAME", options->Name, CalculatorChoice())->required();
    command.add_flag("--json", options->Json, "One JSON document instead of text");
    return [options] { return Show(options->Name, options->Json); };
}

Runner SetupEncode(CLI::App& command)
{
    struct Options {
        std::string Name;
        std::optional<int> Level;
        std::vector<std::string> Captions;
    };
    auto options = std::make_shared<Options>();
    command.add_option("NAME", options->Name, CalculatorChoice())->required();
    AddLevelOption(command, options->Level);
    command.add_option("CAPTION", options->Captions, "Captions of the boxes to tick, whole words in any letter case");
    return [options] { return Encode(options->Name, options->Level, options->Captions); };
}

Runner SetupDecode(CLI::App& command)
{
    struct Options {
        std::string First;
        std::optional<std::string> Second;
        bool Json = false;
    };
    auto options = std::make_shared<Options>();
    command
        .add_option("NAME", options->First,
                    "[NAME] VALUE|LINE: a value from 0 to 2147483647 with the calculator's name, or a line such as "
                    "'set g_weaponDisable \"40\"'")
        ->required();
    // The callback runs only when a second word is given, so Second stays empty for the one-word
    // form. It holds a plain pointer, so the returned runner, which shares ownership, must still
    // exist while the command line is parsed.
    command.add_option_function<std::string>(
        "VALUE", [options = options.get()](const std::string& value) { options->Second = value; },
        "The value or line when NAME is given");
    command.add_flag("--json", options->Json, "One JSON document instead of text");
    return [options] { return Decode(options->First, options->Second, options->Json); };
}

Runner SetupExplain(CLI::App& command)
{
    struct Options {
        std::string File;
        bool Json = false;
        bool Effective = false;
    };
    auto options = std::make_shared<Options>();
    command.add_option("FILE", options->File, "The configuration file: a path, [USER@]HOST:PATH on another machine, or - for standard input")->required();
    command.add_flag("--json", options->Json, "One JSON document instead of text");
    command.add_flag("--effective", options->Effective,
                     "Only the last setting of each variable: the value the server ends with");
    return [options] { return Explain(options->File, options->Json, options->Effective); };
}

}  // namespace Commands
