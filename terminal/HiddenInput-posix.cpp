#include "HiddenInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<std::string> AskHidden(const std::string& prompt)
{
    // The terminal itself, whatever standard input and output are.
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios before{};
    if (tcgetattr(tty, &before) != 0) {
        close(tty);
        return std::nullopt;
    }
    termios hidden = before;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden.c_lflag |= ECHONL;
    // Echo off before the prompt shows: what was typed before it is dropped,
    // what is typed once it shows is kept, however fast.
    tcsetattr(tty, TCSAFLUSH, &hidden);
    [[maybe_unused]] const auto shown = write(tty, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    bool ended = false;
    while (read(tty, &c, 1) == 1) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line += c;
    }
    tcsetattr(tty, TCSAFLUSH, &before);
    close(tty);
    if (!ended && line.empty())
        return std::nullopt;
    return line;
}
