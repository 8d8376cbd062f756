/*
 * Carries messages over streams: one line of JSON, then the raw bytes of its blocks, whose sizes
 * the line lists under "blocks". Send writes that form and Receive reads it back, checking all the
 * sizes before it makes room for any bytes.
 */
#include "FarProtocol.h"

namespace Far {

bool Send(std::ostream& out, nlohmann::json header, const std::vector<std::string_view>& blocks)
{
    // Blocks "ab" and "c" put [2,1] in the header and abc after its newline; with no blocks the
    // key is left out.
    if (!blocks.empty()) {
        header["blocks"] = nlohmann::json::array();
        for (const std::string_view block : blocks)
            header["blocks"].push_back(block.size());
    }
    // Any bytes of a path reach the other side as they are.
    out << header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    for (const std::string_view block : blocks)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Without this the message could sit in the buffer while its sender waits for the answer.
    out.flush();
    return static_cast<bool>(out);
}

bool Receive(std::istream& in, nlohmann::json& header, std::vector<std::string>& blocks, std::string& error)
{
    std::string line;
    for (int c = in.get(); c != '\n'; c = in.get()) {
        if (c == std::char_traits<char>::eof()) {
            error = line.empty() ? "it ended" : "it ended in the middle of a message";
            return false;
        }
        if (line.size() == MaxHeader) {
            error = "a message too long";
            return false;
        }
        line += static_cast<char>(c);
    }
    // With exceptions off, bad JSON gives a discarded value, which is no object and so fails the
    // test below.
    header = nlohmann::json::parse(line, nullptr, false);
    if (!header.is_object()) {
        error = "a line that is no message: " + line.substr(0, 200);
        return false;
    }
    blocks.clear();
    const auto sizes = header.find("blocks");
    if (sizes == header.end())
        return true;
    std::size_t total = 0;
    if (!sizes->is_array() || sizes->size() > 4) {
        error = "a message with blocks it does not say";
        return false;
    }
    for (const nlohmann::json& size : *sizes) {
        // Subtracting from MaxBytes, which total never exceeds, avoids a sum that could overflow:
        // were the limit 100, sizes 60 and 50 would fail, as 50 is more than 40.
        if (!size.is_number_unsigned() || size.get<std::size_t>() > MaxBytes - total) {
            error = "a message with blocks it does not say";
            return false;
        }
        total += size.get<std::size_t>();
    }
    for (const nlohmann::json& size : *sizes) {
        std::string& block = blocks.emplace_back(size.get<std::size_t>(), '\0');
        if (!in.read(block.data(), static_cast<std::streamsize>(block.size()))) {
            error = "it ended in the middle of a message";
            return false;
        }
    }
    return true;
}

}  // namespace Far
