#include "SystemRandom.h"

#include <algorithm>
#include <cstring>

// The C runtime's rand_s, which Windows' own msvcrt.dll has (it asks the
// system's generator, RtlGenRandom): no library beyond those the program
// already imports. Declared here; stdlib.h declares it only on request.
extern "C" int __cdecl rand_s(unsigned int* randomValue);

bool SystemRandom(unsigned char* bytes, std::size_t count)
{
    if (count > 256)
        return false;
    for (std::size_t done = 0; done < count;) {
        unsigned int value = 0;
        if (rand_s(&value) != 0)
            return false;
        const std::size_t take = std::min(sizeof value, count - done);
        std::memcpy(bytes + done, &value, take);
        done += take;
    }
    return true;
}
