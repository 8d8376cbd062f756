#pragma once

#include <cstddef>

// Bytes from the system's own randomness, which no one else can foresee:
// getentropy() on POSIX systems, rand_s() on Windows. Never the
// processor's random instruction, which on a virtual machine fails often and
// is retried after a pause. At most 256 bytes at a time; false where the
// system gives none.
bool SystemRandom(unsigned char* bytes, std::size_t count);
