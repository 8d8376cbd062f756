#pragma once

#include <iostream>
#include <ostream>

namespace Fleet {

// Where a command's lines for one server go: the program's own streams, or
// that server's buffers where several servers are talked to at once.
struct Voice {
    std::ostream& Out;
    std::ostream& Err;
};
inline const Voice Terminal{std::cout, std::cerr};

// A server's exchange: done, or failed (with the reason said), as the
// program's exit status says it.
inline constexpr int Done = 0;
inline constexpr int ServerFailed = 2;

}  // namespace Fleet
