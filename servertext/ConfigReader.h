#pragma once

#include "Catalog.h"
#include "ConfigScanner.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

// Text that is not read as plain lines of a configuration.
enum class TextProblem {
    ByteOrderMark,  // a UTF-8 byte-order mark before the first line: read behind it
    Utf16,          // UTF-16 text: not read at all
    TooLong,        // a line longer than the reader holds: not read
};

// What reading a configuration meets, in the order of its lines.
class ConfigVisitor {
public:
    // A command that assigns one of the calculators' variables.
    virtual void Assigned(std::size_t line, const VariableMatch& variable, const Assignment& assignment) = 0;
    virtual void Unread(std::size_t line, TextProblem problem) = 0;

protected:
    ~ConfigVisitor() = default;
};

// The file as a whole, as far as an edit needs it.
struct ConfigShape {
    std::size_t Lines = 0;
    std::uint64_t Size = 0;
    std::string LineEnd = "\n";    // the first line end met
    bool EndsWithLineEnd = true;   // the input is empty or its last line is ended
    bool ByteOrderMark = false;
    bool EndsContinued = false;    // the last line continues a command line with a lone '\'
    bool StartScript = false;      // starts with "#!" or holds a server's command line that names its program
    // The last line of a start script's server command line, and where one
    // more "+set" goes on it; 0 when it has none.
    std::size_t CommandLine = 0;
    std::uint64_t CommandEnd = 0;
};

// Reads a configuration to its end in fixed memory, telling visitor of
// every assignment and of text it cannot read. explain and edit both read
// through here, so that what an edit changes is what explain reports.
ConfigShape ReadConfig(std::istream& in, ConfigVisitor& visitor);

// What a text problem means to the administrator, said on its line.
std::string TextProblemMessage(TextProblem problem);
