// The console's line editor (see line_editor.h).
//
// The terminal is put in raw mode only while a line is being read, so output
// printed by evaluation and Ctrl-C during evaluation behave as they do
// without the editor.  Lines are shown on one row, starting where the
// cursor was (after output such as prin's that did not end its line); a line
// wider than the terminal scrolls sideways around the cursor.
#include "host/line_editor.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t HISTORY_MAX = 1000;

std::vector<std::string> history;

termios saved_mode;
bool raw_active = false;

void leave_raw() {
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_mode);
        raw_active = false;
    }
}

bool enter_raw() {
    static bool hooked = false;
    if (tcgetattr(STDIN_FILENO, &saved_mode) < 0) return false;
    if (!hooked) {
        std::atexit(leave_raw);
        hooked = true;
    }
    termios raw = saved_mode;
    raw.c_iflag &= ~(tcflag_t)(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~(tcflag_t)(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) < 0) return false;
    raw_active = true;
    return true;
}

void put(const std::string &s) {
    const char *p = s.data();
    size_t n = s.size();
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}

// Bytes typed ahead that arrived while the cursor report was awaited.
std::string typed_ahead;

// One byte of input; -1 at end of input or on an error.
int get_byte() {
    if (!typed_ahead.empty()) {
        int ch = (unsigned char)typed_ahead[0];
        typed_ahead.erase(0, 1);
        return ch;
    }
    for (;;) {
        unsigned char ch;
        ssize_t r = read(STDIN_FILENO, &ch, 1);
        if (r == 1) return ch;
        if (r < 0 && errno == EINTR) continue;
        return -1;
    }
}

// The cursor's column (0 = the left edge), asked of the terminal, so that the
// prompt can start after output that did not end its line.  0 when the
// terminal does not answer within a quarter of a second.
size_t cursor_column() {
    put("\x1b[6n");
    std::string got;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (waited >= 250 || poll(&p, 1, (int)(250 - waited)) <= 0) break;
        unsigned char ch;
        if (read(STDIN_FILENO, &ch, 1) != 1) break;
        got += (char)ch;
        // The answer is ESC [ row ; column R; anything before it was typed.
        size_t esc = got.rfind("\x1b[");
        unsigned row, column;
        char end;
        if (ch == 'R' && esc != std::string::npos &&
            std::sscanf(got.c_str() + esc, "\x1b[%u;%u%c", &row, &column, &end) == 3 && end == 'R') {
            typed_ahead += got.substr(0, esc);
            return column > 0 ? column - 1 : 0;
        }
    }
    typed_ahead += got;
    return 0;
}

size_t terminal_columns() {
    winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Keys after decoding escape sequences.
enum Key {
    KEY_NONE = 1000, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, KEY_DELETE,
};

// Decodes the rest of an escape sequence (ESC already read).
int read_escape() {
    int a = get_byte();
    if (a != '[' && a != 'O') return KEY_NONE;
    int b = get_byte();
    if (a == 'O') {
        if (b == 'H') return KEY_HOME;
        if (b == 'F') return KEY_END;
        return KEY_NONE;
    }
    if (b >= '0' && b <= '9') {
        // ESC [ digits ~ (and ESC [ 1 ; modifiers letter, read to its end)
        int code = b - '0', c;
        while ((c = get_byte()) >= '0' && c <= '9') code = code * 10 + (c - '0');
        if (c == ';') {
            while ((c = get_byte()) >= 0 && !(c >= 'A' && c <= 'Z') && c != '~') {}
            if (c == 'C') return KEY_RIGHT;
            if (c == 'D') return KEY_LEFT;
            return KEY_NONE;
        }
        if (c != '~') return KEY_NONE;
        if (code == 1 || code == 7) return KEY_HOME;
        if (code == 4 || code == 8) return KEY_END;
        if (code == 3) return KEY_DELETE;
        return KEY_NONE;
    }
    switch (b) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    default: return KEY_NONE;
    }
}

struct Editor {
    const char *prompt;
    std::string buf;
    size_t pos = 0;
    size_t limit;
    size_t history_index;     // history.size() while editing the new line
    std::string pending;      // the new line, kept while earlier ones are shown
    size_t margin = 0;        // column where the prompt starts: after output that did not end its line

    // Redraws the row after the margin: prompt, the part of the line that
    // fits, cursor.
    void refresh() {
        size_t cols = terminal_columns();
        size_t plen = std::strlen(prompt);
        size_t used = margin + plen + 1;
        size_t room = cols > used ? cols - used : 1;
        size_t start = pos >= room ? pos - room + 1 : 0;
        size_t len = buf.size() - start;
        if (len > room) len = room;
        std::string out = "\r";
        if (margin > 0) out += "\x1b[" + std::to_string(margin) + "C";
        out += prompt;
        for (size_t i = start; i < start + len; i++) {
            unsigned char ch = (unsigned char)buf[i];
            out += ch < 32 || ch == 127 ? '?' : (char)ch;
        }
        out += "\x1b[0K\r";
        size_t column = margin + plen + (pos - start);
        if (column > 0) out += "\x1b[" + std::to_string(column) + "C";
        put(out);
    }

    // The prompt goes after what is on the row already; when too little of
    // the row is left, on the next row.
    void place_prompt() {
        margin = cursor_column();
        if (margin > 0 && margin + std::strlen(prompt) + 8 > terminal_columns()) {
            put("\r\n");
            margin = 0;
        }
    }

    void insert(char ch) {
        if (buf.size() >= limit) return;
        buf.insert(pos, 1, ch);
        pos++;
        refresh();
    }

    void show_history(size_t index) {
        if (index == history_index) return;
        if (history_index == history.size()) pending = buf;
        history_index = index;
        buf = index == history.size() ? pending : history[index];
        if (buf.size() > limit) buf.resize(limit);
        pos = buf.size();
        refresh();
    }
};

void remember(const std::string &line) {
    if (line.empty() || (!history.empty() && history.back() == line)) return;
    if (history.size() >= HISTORY_MAX) history.erase(history.begin());
    history.push_back(line);
}

// Edits one line on the terminal (already in raw mode).  Answers 1 with a
// complete line, 0 at end of input.
bool edit_line(const char *prompt, std::string &line, size_t limit) {
    Editor e{prompt, std::string(), 0, limit, history.size(), std::string()};
    e.place_prompt();
    e.refresh();
    for (;;) {
        int key = get_byte();
        if (key < 0) {
            if (e.buf.empty()) return false;
            key = '\r';  // input ended in the middle of a line: take what there is
        }
        if (key == 27) key = read_escape();
        switch (key) {
        case '\r':
        case '\n':
            e.pos = e.buf.size();
            e.refresh();
            put("\n");
            remember(e.buf);
            line = e.buf + "\n";
            return true;
        case 3:  // Ctrl-C: drop the line
            put("^C\n");
            e.buf.clear();
            e.pos = 0;
            e.margin = 0;
            e.history_index = history.size();
            e.refresh();
            break;
        case 4:  // Ctrl-D: end of input on an empty line, else delete
            if (e.buf.empty()) {
                put("\n");
                return false;
            }
            [[fallthrough]];
        case KEY_DELETE:
            if (e.pos < e.buf.size()) {
                e.buf.erase(e.pos, 1);
                e.refresh();
            }
            break;
        case 127:
        case 8:  // Backspace
            if (e.pos > 0) {
                e.buf.erase(--e.pos, 1);
                e.refresh();
            }
            break;
        case 1:
        case KEY_HOME: e.pos = 0; e.refresh(); break;
        case 5:
        case KEY_END: e.pos = e.buf.size(); e.refresh(); break;
        case 2:
        case KEY_LEFT:
            if (e.pos > 0) e.pos--, e.refresh();
            break;
        case 6:
        case KEY_RIGHT:
            if (e.pos < e.buf.size()) e.pos++, e.refresh();
            break;
        case 11:  // Ctrl-K: delete to the end
            e.buf.erase(e.pos);
            e.refresh();
            break;
        case 21:  // Ctrl-U: delete to the start
            e.buf.erase(0, e.pos);
            e.pos = 0;
            e.refresh();
            break;
        case 23: {  // Ctrl-W: delete the word before the cursor
            size_t p = e.pos;
            while (p > 0 && e.buf[p - 1] == ' ') p--;
            while (p > 0 && e.buf[p - 1] != ' ') p--;
            e.buf.erase(p, e.pos - p);
            e.pos = p;
            e.refresh();
            break;
        }
        case 16:
        case KEY_UP:
            if (e.history_index > 0) e.show_history(e.history_index - 1);
            break;
        case 14:
        case KEY_DOWN:
            if (e.history_index < history.size()) e.show_history(e.history_index + 1);
            break;
        case '\t':
            for (int i = 0; i < 4; i++) e.insert(' ');
            break;
        default:
            if (key >= 32 && key < 256 && key != 127) e.insert((char)key);
            break;
        }
        // A full line goes as it is, the way a fixed buffer hands it on.
        if (e.buf.size() >= limit) {
            e.pos = e.buf.size();
            e.refresh();
            put("\n");
            line = e.buf;
            return true;
        }
    }
}

}  // namespace

// Terminals that cannot move the cursor get the plain reader.
static bool console_is_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    const char *term = std::getenv("TERM");
    return !term || (std::strcmp(term, "dumb") && std::strcmp(term, "cons25") && std::strcmp(term, "emacs"));
}

bool read_console_line(const char *prompt, std::string &line, size_t limit) {
    line.clear();
    std::fflush(stdout);
    if (console_is_terminal() && enter_raw()) {
        bool ok = edit_line(prompt, line, limit);
        leave_raw();
        return ok;
    }
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::vector<char> buf(limit + 1);
    if (!std::fgets(buf.data(), (int)buf.size(), stdin)) return false;
    line.assign(buf.data());
    return true;
}
