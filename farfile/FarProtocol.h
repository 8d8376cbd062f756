#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How this machine's bitmaskcalc and the far machine's speak, over ssh's
// standard input and output. The desk starts "bitmaskcalc far 1" there
// (1: the interface it speaks). The far side first says which interfaces
// it speaks, and its version:
//     {"bitmaskcalc-far": [1], "version": "1.4.0"}
// then answers each request in turn, until its input ends. Every message
// is one JSON object on a line, then the bytes of each block that its
// "blocks" lists the sizes of, back to back. Interface 1:
//     {"op": "read", "path": P}                   -> {"ok": true, "blocks": [N]} + the file's bytes
//     {"op": "write", "path": P, "blocks": [W, N]} + the bytes read before + the new bytes
//                                                 -> {"ok": true}
// and on failure {"ok": false, "error": WHY}, with "changed": true where
// the file is no longer what was read (someone changed it meanwhile: it is
// left as it is). A write is made whole, or not at all.
namespace Far {

inline constexpr int Interface = 1;
// What one message may hold: a header line, and its blocks together.
inline constexpr std::size_t MaxHeader = 64 * 1024;
inline constexpr std::size_t MaxBytes = 64 * 1024 * 1024;

bool Send(std::ostream& out, nlohmann::json header, const std::vector<std::string_view>& blocks = {});
// The next message; false with error set at the end of input or at
// anything that is not a message of this form.
bool Receive(std::istream& in, nlohmann::json& header, std::vector<std::string>& blocks, std::string& error);

}  // namespace Far
