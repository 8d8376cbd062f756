#include "SystemRandom.h"

#include <unistd.h>
#if __has_include(<sys/random.h>)
#include <sys/random.h>  // getentropy() on macOS and the BSDs
#endif

bool SystemRandom(unsigned char* bytes, std::size_t count)
{
    return count <= 256 && getentropy(bytes, count) == 0;
}
