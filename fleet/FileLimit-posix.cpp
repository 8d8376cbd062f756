// The limit on open files on POSIX systems: the soft one may be raised by
// anyone up to the hard one, which Linux sets far higher (macOS leaves 256).
#include "FileLimit.h"

#include <sys/resource.h>

#include <filesystem>
#include <system_error>

namespace Fleet {

namespace {

// The descriptors open now, or a guess for the standard three and the loop's.
std::size_t OpenFiles()
{
    for (const char* folder : {"/proc/self/fd", "/dev/fd"}) {
        std::error_code failure;
        std::size_t count = 0;
        for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
             entry.increment(failure))
            ++count;
        if (!failure && count > 0)
            return count - 1;  // the folder's own, open while it is read
    }
    return 8;
}

}  // namespace

std::optional<FileLimit> RaiseFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        } else if (constexpr rlim_t openMax = 10240; limit.rlim_max == RLIM_INFINITY && limit.rlim_cur < openMax) {
            // macOS takes no "unlimited" here, and no more than its OPEN_MAX.
            raised.rlim_cur = openMax;
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limit = raised;
        }
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return FileLimit{static_cast<std::size_t>(limit.rlim_cur), OpenFiles()};
}

}  // namespace Fleet
