// C functions that the native-library tests call: one of each argument and
// result class, functions that read structs as C lays them out, and one that
// runs the collector while it holds a text it was handed.
#include <gc/gc.h>
#include <cstdio>
#include <cstring>

extern "C" {

// Wraps like the machine's adder (no signed overflow).
int add_ints(int a, int b) { return (int)((unsigned)a + (unsigned)b); }
// The arguments in order, as decimal digits pairs: 1 2 3 gives 10203.
int three_args(int a, int b, int c) { return a * 10000 + b * 100 + c; }
char next_char(char c) { return (char)(c + 1); }
int logic_not(int b) { return !b; }
int text_length(const char *s) { return s ? (int)std::strlen(s) : -1; }
double scale(double x, int k) { return x * k; }
void no_result(int) {}

// A new text in a static buffer: the caller must copy it.
const char *greet(const char *name) {
    static char buf[128];
    std::snprintf(buf, sizeof buf, "hello, %s", name);
    return buf;
}
const char *null_text() { return nullptr; }

// Writes into the caller's buffer, as C APIs that fill a string do.
int fill(char *buf, int n) {
    for (int i = 0; i < n; i++) buf[i] = (char)('a' + i % 26);
    buf[n] = 0;
    return n;
}

// Every field class, packed as the interpreter lays structs out.
struct __attribute__((packed)) Record {
    char c;
    int i;
    double d;
    int flag;
    int px, py;
    const char *s;
};

const char *describe(const Record *r) {
    static char buf[256];
    if (!r) return "null";
    std::snprintf(buf, sizeof buf, "c=%c i=%d d=%g flag=%d pair=%dx%d s=%s", r->c, r->i, r->d, r->flag, r->px,
                  r->py, r->s ? r->s : "(null)");
    return buf;
}

// Changes the struct in place, as C APIs with out-parameters do.
void bump(Record *r) {
    r->i += 1;
    r->d *= 2;
    r->c = 'z';
}

struct __attribute__((packed)) Point {
    int x, y;
};

Point *make_point(int x, int y) {
    static Point p;
    p.x = x;
    p.y = y;
    return &p;
}
Point *no_point() { return nullptr; }

struct __attribute__((packed)) Node {
    int value;
    Node *next;
};

int sum_list(const Node *n) {
    int total = 0;
    for (; n; n = n->next) total += n->value;
    return total;
}

// Runs a full collection, then allocates and scribbles over as much memory as
// a freed text would give back, and answers the sum of the text's bytes: the
// text must still be what it was when the call began.
int collect_then_sum(const char *s) {
    GC_gcollect();
    for (int i = 0; i < 20000; i++) {
        char *p = (char *)GC_MALLOC_ATOMIC(64 + i % 256);
        std::memset(p, 'x', 64 + i % 256);
    }
    int total = 0;
    for (const unsigned char *p = (const unsigned char *)s; *p; p++) total += *p;
    return total;
}
}
