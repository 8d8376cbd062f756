#include "Screen.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

// Set from a signal handler, read by the key loop.
volatile std::sig_atomic_t caught = 0;

void Catch(int signal)
{
    caught = signal;
}

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The nearest of the terminal's eight colours to a heading's colour.
short NearestColour(std::uint32_t rgb)
{
    const bool red = ((rgb >> 16) & 0xFF) >= 0x80;
    const bool green = ((rgb >> 8) & 0xFF) >= 0x80;
    const bool blue = (rgb & 0xFF) >= 0x80;
    return static_cast<short>((red ? COLOR_RED : 0) | (green ? COLOR_GREEN : 0) | (blue ? COLOR_BLUE : 0));
}

}  // namespace

struct Screen::Terminal {
    std::FILE* Tty = nullptr;
    SCREEN* Curses = nullptr;
    struct sigaction Before[std::size(EndingSignals)] = {};
    bool Colour = false;
    int Signal = 0;
    // Clicks read together with an earlier one, oldest first.
    std::deque<PickerKey> Clicks;
};

std::string Screen::Unusable()
{
    const char* term = std::getenv("TERM");
    if (!isatty(STDIN_FILENO))
        return "standard input is not a terminal";
    if (!term || !*term || std::strcmp(term, "dumb") == 0)
        return "the terminal cannot draw a screen (TERM is " + std::string(term && *term ? "\"dumb\"" : "unset") + ")";
    return {};
}

std::unique_ptr<Screen> Screen::Open(std::uint32_t headingRgb, std::string& reason)
{
    reason = Unusable();
    if (!reason.empty())
        return nullptr;
    std::unique_ptr<Screen> screen(new Screen);
    screen->terminal_ = std::make_unique<Terminal>();
    Terminal& t = *screen->terminal_;
    // The screen is drawn on the terminal itself, so standard output stays
    // free for the line: line=$(bitmaskcalc pick skerrin) works.
    t.Tty = std::fopen("/dev/tty", "r+");
    if (!t.Tty) {
        reason = "no terminal to draw on (/dev/tty: " + std::string(std::strerror(errno)) + ")";
        return nullptr;
    }
    setlocale(LC_CTYPE, "");
    screen->utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // Caught before curses starts, so curses leaves them to us: the picker
    // ends, the terminal is given back, and only then does the signal act.
    caught = 0;
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = Catch;
        sigemptyset(&action.sa_mask);
        sigaction(EndingSignals[i], &action, &t.Before[i]);
    }
    t.Curses = newterm(nullptr, t.Tty, t.Tty);
    if (!t.Curses) {
        reason = "the terminal \"" + std::string(std::getenv("TERM")) + "\" is not known here (no terminfo entry)";
        return nullptr;
    }
    set_term(t.Curses);
    // Raw: Ctrl-C and Ctrl-Z come as keys, so the picker ends or stops
    // itself with the terminal put right first.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    wtimeout(stdscr, 200);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    mouseinterval(0);
    const char* noColour = std::getenv("NO_COLOR");
    t.Colour = has_colors() && !(noColour && *noColour);
    if (t.Colour) {
        start_color();
        use_default_colors();
        init_pair(1, NearestColour(headingRgb), -1);
        init_pair(2, COLOR_YELLOW, -1);
    }
    return screen;
}

Screen::~Screen()
{
    if (!terminal_)
        return;
    Terminal& t = *terminal_;
    if (t.Curses) {
        endwin();
        delscreen(t.Curses);
    }
    if (t.Tty)
        std::fclose(t.Tty);
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
        sigaction(EndingSignals[i], &t.Before[i], nullptr);
}

int Screen::Rows() const
{
    return getmaxy(stdscr);
}

int Screen::Columns() const
{
    return getmaxx(stdscr);
}

void Screen::Erase()
{
    werase(stdscr);
}

void Screen::Put(int row, int column, std::string_view text, Paint paint)
{
    if (row < 0 || row >= Rows() || column >= Columns())
        return;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    switch (paint) {
    case Paint::Plain: break;
    case Paint::Heading: attributes = A_BOLD; pair = 1; break;
    case Paint::Focus: attributes = A_REVERSE; break;
    case Paint::Button: attributes = A_BOLD | A_UNDERLINE; break;
    case Paint::Faint: attributes = A_DIM; break;
    case Paint::Warning: attributes = A_BOLD; pair = 2; break;
    }
    if (!terminal_->Colour)
        pair = 0;
    wattr_set(stdscr, attributes, pair, nullptr);
    // Cut at the edge by characters, not bytes: the marks may be UTF-8.
    int room = Columns() - column;
    std::size_t end = 0;
    while (end < text.size() && room > 0) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        --room;
    }
    mvwaddnstr(stdscr, row, column, text.data(), static_cast<int>(end));
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void Screen::Show(int cursorRow, int cursorColumn)
{
    curs_set(1);
    wmove(stdscr, cursorRow, cursorColumn);
    wrefresh(stdscr);
}

// Stops the program as Ctrl-Z would, with the terminal given back first,
// and takes it over again on fg.
static void Suspend()
{
    endwin();
    struct sigaction dflt = {}, before = {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    sigaction(SIGTSTP, &dflt, &before);
    // The whole job stops, as the terminal's own Ctrl-Z would stop it.
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &before, nullptr);
    clearok(curscr, TRUE);
}

PickerKey Screen::Read()
{
    using Kind = PickerKey::Kind;
    int quickFailures = 0;
    std::deque<PickerKey>& clicks = terminal_->Clicks;
    if (!clicks.empty()) {
        const PickerKey click = clicks.front();
        clicks.pop_front();
        return click;
    }
    for (;;) {
        if (caught) {
            terminal_->Signal = caught;
            return {Kind::Interrupt};
        }
        wint_t key = 0;
        const auto asked = std::chrono::steady_clock::now();
        const int got = wget_wch(stdscr, &key);
        if (got == ERR) {
            // A terminal that has gone (its connection dropped without a
            // hangup signal) fails every read at once, not after the wait.
            quickFailures = std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(50) ? quickFailures + 1 : 0;
            if (quickFailures >= 20) {
                terminal_->Signal = SIGHUP;
                return {Kind::Interrupt};
            }
            continue;
        }
        quickFailures = 0;
        if (got == KEY_CODE_YES) {
            switch (key) {
            case KEY_UP: return {Kind::Up};
            case KEY_DOWN: return {Kind::Down};
            case KEY_LEFT: return {Kind::Left};
            case KEY_RIGHT: return {Kind::Right};
            case KEY_BTAB: return {Kind::BackTab};
            case KEY_ENTER: return {Kind::Enter};
            case KEY_RESIZE: return {Kind::Resize};
            case KEY_MOUSE: {
                // Mouse reports that come in one burst (a loaded machine, a
                // slow link) are one KEY_MOUSE, and getmouse gives the
                // newest first: each press is taken, in the order made.
                MEVENT event{};
                for (int queued = 0; queued < 16 && getmouse(&event) == OK; ++queued)
                    if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
                        clicks.push_front({Kind::Click, 0, event.y, event.x});
                if (clicks.empty())
                    continue;
                const PickerKey click = clicks.front();
                clicks.pop_front();
                return click;
            }
            default: continue;
            }
        }
        switch (key) {
        case 3: return {Kind::Interrupt};  // Ctrl-C
        case 26:  // Ctrl-Z
            Suspend();
            return {Kind::Resize};
        case 27: return {Kind::Escape};
        case '\t': return {Kind::Tab};
        case '\r':
        case '\n': return {Kind::Enter};
        default: return {Kind::Character, static_cast<char32_t>(key)};
        }
    }
}

int Screen::Signal() const
{
    return terminal_->Signal;
}
