#include "SystemRandom.h"

#include <windows.h>

#include <bcrypt.h>

bool SystemRandom(unsigned char* bytes, std::size_t count)
{
    return count <= 256 &&
           BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}
