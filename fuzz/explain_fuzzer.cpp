// Feeds arbitrary bytes to the configuration reader behind
// "bitmaskcalc explain" and checks what it reports.

#include "Explainer.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every reported setting must add up: its boxes and unknown bits are
// exactly its value, and lines come in order.
class CheckingSink final : public ExplainSink {
public:
    void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded& decoded) override
    {
        Require(value <= LargestValue);
        Require(variable.Index < variable.Calculator->Variables.size());
        std::uint32_t sum = 0;
        for (const FlagSpec* flag : decoded.Flags)
            sum |= BitOf(*flag);
        for (std::uint32_t bit : decoded.UnknownBits)
            sum |= bit;
        Require(sum == value);
        Follows(line);
    }
    void Problem(std::size_t line, std::string_view message) override
    {
        Require(!message.empty());
        Follows(line);
    }

private:
    void Follows(std::size_t line)
    {
        Require(line >= last_ && line > 0);
        last_ = line;
    }
    std::size_t last_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CheckingSink sink;
    Explain(in, sink);
    return 0;
}
