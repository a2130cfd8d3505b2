// Math natives: sign and magnitude, the numeric predicates, round, random,
// trigonometry and logarithms, shift, the logic natives and the colour
// conversions.  Two-operand arithmetic is arithmetic.cpp's.
//
// random draws from one process-wide xoshiro256** generator (RandomState
// below), seeded from the operating system the first time it is used.
// random/seed restarts it from a value so that a sequence can be repeated;
// random/secure draws from the operating system instead.
#include "natives/arith.h"
#include "natives/date_fields.h"  // round_half_away
#include "eval/natives.h"
#include "core/series.h"
#include <algorithm>
#include <cmath>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

static constexpr double PI = 3.141592653589793;
static constexpr int64_t NANOS_PER_SECOND = 1000000000;

// An integer converted; any other payload read as a double.
static double number_value(const Cell &c) { return c.type == T_INTEGER ? (double)c.u.i : c.u.d; }
static int64_t negated(int64_t v) { return (int64_t)(0 - (uint64_t)v); }

// ---- sign, magnitude and predicates -----------------------------------------------------

static void n_negate(Cell *out, Cell *args, int) {
    Cell v = args[0];
    switch (v.type) {
    case T_INTEGER:
    case T_MONEY: v.u.i = negated(v.u.i); break;
    case T_DECIMAL: v.u.d = -v.u.d; break;
    case T_PAIR:
        v.u.pair.x = negated(v.u.pair.x);
        v.u.pair.y = negated(v.u.pair.y);
        break;
    case T_TIME:
        v.u.time.secs = negated(v.u.time.secs);
        v.nanos = (int32_t)(0 - (uint32_t)v.nanos);
        break;
    default: break;
    }
    *out = v;
}

// Only numbers have a magnitude here; pairs, times and money come back as they are.
static void n_absolute(Cell *out, Cell *args, int) {
    Cell v = args[0];
    if (v.type == T_INTEGER && v.u.i < 0) v.u.i = negated(v.u.i);
    else if (v.type == T_DECIMAL) v.u.d = std::fabs(v.u.d);
    *out = v;
}

// The predicates hold for numbers only: zero? 0:00 and even? 2.0 are false.
enum NumberTest { TEST_ZERO, TEST_POSITIVE, TEST_NEGATIVE, TEST_EVEN, TEST_ODD };

static bool number_test(const Cell &v, int test) {
    if (v.type == T_INTEGER) {
        int64_t n = v.u.i;
        switch (test) {
        case TEST_ZERO: return n == 0;
        case TEST_POSITIVE: return n > 0;
        case TEST_NEGATIVE: return n < 0;
        case TEST_EVEN: return (n & 1) == 0;
        default: return (n & 1) != 0;
        }
    }
    if (v.type == T_DECIMAL) {
        switch (test) {
        case TEST_ZERO: return v.u.d == 0.0;
        case TEST_POSITIVE: return v.u.d > 0.0;
        case TEST_NEGATIVE: return v.u.d < 0.0;
        default: return false;
        }
    }
    return false;
}

template <int TEST> static void n_number_test(Cell *out, Cell *args, int) { *out = make_logic(number_test(args[0], TEST)); }

// ---- round ------------------------------------------------------------------------------

// The rounding step of `round`: m = n / e rounded by the refinements, times e.
// Ties go away from zero unless /even, /half-down or /half-ceiling say otherwise.
static double round_scaled(double m, double e, Cell *args, int count) {
    if (refinement_set(args, count, "down")) return e * std::trunc(m);
    double r = std::floor(m);
    if (refinement_set(args, count, "floor")) return e * r;
    if (refinement_set(args, count, "ceiling")) return e * std::ceil(m);
    double f = m - r;
    if (f > 0.5) return e * (r + 1);
    if (f < 0.5) return e * r;
    bool up;
    if (refinement_set(args, count, "even")) up = std::fmod(r, 2.0) != 0.0;
    else if (refinement_set(args, count, "half-down")) up = m < 0;
    else if (refinement_set(args, count, "half-ceiling")) up = true;
    else up = m >= 0;
    return e * (up ? r + 1 : r);
}

// Seconds of a time as one double.
static double time_seconds(const Cell &t) { return (double)t.u.time.secs + t.nanos / 1e9; }

// round n /even /down /half-down /floor /ceiling /half-ceiling /to scale.
// The scale's type decides between an integer and a decimal result; money and
// time keep their own type.  Other values come back unchanged.
static void n_round(Cell *out, Cell *args, int count) {
    const Cell &n = args[0];
    double x;
    switch (n.type) {
    case T_INTEGER: x = (double)n.u.i; break;
    case T_DECIMAL: x = n.u.d; break;
    case T_MONEY: x = (double)n.u.i / 10000.0; break;
    case T_TIME: x = time_seconds(n); break;
    default: *out = n; return;
    }
    double e = 1.0;
    bool decimal_result = false;
    int to = refinement_slot("to");
    if (to >= 0 && to + 1 < count && is_true(args[to])) {
        const Cell &s = args[to + 1];
        switch (s.type) {
        case T_INTEGER: e = (double)s.u.i; break;
        case T_DECIMAL: e = s.u.d; decimal_result = true; break;
        case T_MONEY: e = (double)s.u.i / 10000.0; decimal_result = true; break;
        case T_TIME: e = time_seconds(s); decimal_result = true; break;
        default: break;
        }
        if (e == 0.0) e = 1.0;
    }
    // An integer rounded to units is itself, also beyond a double's 53 bits.
    if (n.type == T_INTEGER && !decimal_result && e == 1.0) {
        *out = n;
        return;
    }
    double o = round_scaled(x / e, e, args, count);
    if (n.type == T_MONEY) {
        *out = make_money(round_half_away(o * 10000.0));
    } else if (n.type == T_TIME) {
        double whole = std::floor(o);
        int64_t nanos = round_half_away((o - whole) * 1e9);
        int64_t secs = round_half_away(whole);
        if (nanos >= NANOS_PER_SECOND) secs++, nanos -= NANOS_PER_SECOND;
        *out = make_time(secs, (int32_t)nanos);
    } else {
        *out = decimal_result ? make_decimal(o) : make_integer(round_half_away(o));
    }
}

// ---- random -----------------------------------------------------------------------------

// The process's random generator: xoshiro256** over 256 bits of state.  It is
// seeded from the operating system on first use, or from a value by
// random/seed; seeding runs the seed through splitmix64, so the state is never
// all zero.
struct RandomState {
    uint64_t s[4];  // xoshiro256** state
    bool seeded;    // false until the first draw or an explicit seed
};
static RandomState random_state;

static uint64_t splitmix64(uint64_t &x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static void random_reseed(uint64_t seed) {
    for (uint64_t &word : random_state.s) word = splitmix64(seed);
    random_state.seeded = true;
}

// 64 bits from the operating system; the clock and process id if it refuses.
static uint64_t entropy64() {
    uint64_t v;
    if (getrandom(&v, sizeof v, 0) == (ssize_t)sizeof v) return v;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t mix = ((uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec) ^ ((uint64_t)getpid() << 40);
    return splitmix64(mix);
}

static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

static uint64_t random_bits() {
    if (!random_state.seeded) random_reseed(entropy64());
    uint64_t *s = random_state.s;
    uint64_t result = rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// Uniform in 0..n-1 (n at least 1).  Draws below 2^64 mod n are rejected, so
// the accepted ones cover every residue equally often.
static uint64_t random_below(uint64_t n) {
    uint64_t reject = (0 - n) % n;
    for (;;) {
        uint64_t r = random_bits();
        if (r >= reject) return r % n;
    }
}

// 1..n for a positive n, else 0: the rule for integers and pair coordinates.
static int64_t random_count(int64_t n) { return n > 0 ? 1 + (int64_t)random_below((uint64_t)n) : 0; }

// Integers up to n, pairs coordinate by coordinate (y drawn first) and tuples
// component by component; any other value, decimals and series included,
// comes back unchanged.
static Cell random_value(const Cell &v) {
    switch (v.type) {
    case T_INTEGER: return make_integer(random_count(v.u.i));
    case T_PAIR: {
        int64_t y = random_count(v.u.pair.y);
        return make_pair(random_count(v.u.pair.x), y);
    }
    case T_TUPLE: {
        // Each component b becomes 0..b-1 (0 stays 0); the length is kept.
        Cell t = v;
        for (int i = 0; i < t.tuple_len && i < 10; i++) t.u.tuple[i] = t.u.tuple[i] ? (uint8_t)random_below(t.u.tuple[i]) : 0;
        return t;
    }
    default: return v;
    }
}

// FNV-1a over n bytes, continuing from h.
static uint64_t hash_bytes(uint64_t h, const uint8_t *p, int64_t n) {
    for (int64_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// The 64-bit seed a value stands for: its numeric payload, or a hash of its
// bytes for tuples, strings and binaries; 0 for anything else.
static uint64_t seed_of(const Cell &v) {
    const uint64_t fnv = 0xCBF29CE484222325ull;
    switch (v.type) {
    case T_INTEGER:
    case T_MONEY:
    case T_CHAR:
    case T_LOGIC: return (uint64_t)v.u.i;
    case T_DECIMAL: {
        uint64_t bits;
        std::memcpy(&bits, &v.u.d, sizeof bits);
        return bits;
    }
    case T_PAIR: return (uint64_t)v.u.pair.x * 0x9E3779B97F4A7C15ull ^ (uint64_t)v.u.pair.y;
    case T_TIME: return (uint64_t)v.u.time.secs * NANOS_PER_SECOND + (uint64_t)(int64_t)v.nanos;
    case T_DATE:
        return ((uint64_t)v.u.date.day * 86400 + (uint64_t)v.u.date.secs) * NANOS_PER_SECOND + (uint64_t)(int64_t)v.nanos;
    case T_TUPLE: return hash_bytes(fnv, v.u.tuple, v.tuple_len > 10 ? 10 : v.tuple_len);
    default:
        if (v.type == T_BINARY || is_any_string(v))
            return hash_bytes(fnv, v.u.ser.s->bytes + cell_index(v), cell_len(v));
        return 0;
    }
}

static void n_random_seed(Cell *out, Cell *args, int) {
    random_reseed(seed_of(args[0]));
    *out = cell_clear();
}

// random value /seed /secure /only: a value up to the given one; /seed
// seeds instead, and /secure and /only change nothing.
static void n_random(Cell *out, Cell *args, int count) {
    if (refinement_set(args, count, "seed")) return n_random_seed(out, args, count);
    *out = random_value(args[0]);
}

// ---- trigonometry, logarithms and roots ------------------------------------------------------

enum MathFn { FN_SINE, FN_COSINE, FN_TANGENT, FN_ARCSINE, FN_ARCCOSINE, FN_ARCTANGENT,
              FN_EXP, FN_LOG_E, FN_LOG_10, FN_LOG_2, FN_SQUARE_ROOT };

// Angles are in degrees unless /radians is given.  Domain errors give NaN or
// infinity; nothing is raised.
template <int FN> static void n_math(Cell *out, Cell *args, int count) {
    double x = number_value(args[0]);
    bool degrees = FN <= FN_ARCTANGENT && !refinement_set(args, count, "radians");
    double angle = degrees ? x * PI / 180 : x;
    double r = 0;
    switch (FN) {
    case FN_SINE: r = std::sin(angle); break;
    case FN_COSINE: r = std::cos(angle); break;
    case FN_TANGENT: r = std::tan(angle); break;
    case FN_ARCSINE: r = std::asin(x); break;
    case FN_ARCCOSINE: r = std::acos(x); break;
    case FN_ARCTANGENT: r = std::atan(x); break;
    case FN_EXP: r = std::exp(x); break;
    case FN_LOG_E: r = std::log(x); break;
    case FN_LOG_10: r = std::log10(x); break;
    case FN_LOG_2: r = std::log2(x); break;
    case FN_SQUARE_ROOT: r = std::sqrt(x); break;
    }
    if (degrees && FN >= FN_ARCSINE) r = r * 180 / PI;
    *out = make_decimal(r);
}

// ---- shift -------------------------------------------------------------------------------------

// A count of zero or more shifts left, a negative one right; only its low six
// bits count.  Right shifts fill with the sign bit, or with zeros when logical.
static int64_t shift_integer(int64_t v, int64_t bits, bool logical) {
    if (bits >= 0) return (int64_t)((uint64_t)v << (bits & 63));
    unsigned n = (unsigned)((0 - (uint64_t)bits) & 63);
    return logical ? (int64_t)((uint64_t)v >> n) : v >> n;
}

// The bytes of a binary shifted in place as one big-endian bit string, zeros
// filling in; the count is not reduced, so shifting by the length or more clears it.
static void shift_bytes(uint8_t *p, int64_t n, int64_t bits) {
    uint64_t mag = bits >= 0 ? (uint64_t)bits : 0 - (uint64_t)bits;
    int64_t byte_shift = mag / 8 >= (uint64_t)n ? n : (int64_t)(mag / 8);
    int bit_shift = (int)(mag % 8);
    auto at = [&](int64_t i) -> unsigned { return i >= 0 && i < n ? p[i] : 0u; };
    if (bits >= 0) {
        for (int64_t i = 0; i < n; i++) {
            int64_t src = i + byte_shift;
            p[i] = (uint8_t)((at(src) << bit_shift) | (bit_shift ? at(src + 1) >> (8 - bit_shift) : 0));
        }
    } else {
        for (int64_t i = n - 1; i >= 0; i--) {
            int64_t src = i - byte_shift;
            p[i] = (uint8_t)((at(src) >> bit_shift) | (bit_shift ? at(src - 1) << (8 - bit_shift) : 0));
        }
    }
}

// shift data bits /left /logical /part length.  /left changes nothing (the
// count's sign gives the direction); /part limits a binary to its first
// length bytes.  Anything but an integer or binary with an integer count comes back unchanged.
static void n_shift(Cell *out, Cell *args, int count) {
    const Cell &v = args[0], &bits = args[1];
    *out = v;
    if (bits.type != T_INTEGER) return;
    if (v.type == T_INTEGER) {
        *out = make_integer(shift_integer(v.u.i, bits.u.i, refinement_set(args, count, "logical")));
    } else if (v.type == T_BINARY) {
        int64_t n = cell_len(v);
        int part = refinement_slot("part");
        if (part >= 0 && part + 1 < count && is_true(args[part]) && args[part + 1].type == T_INTEGER)
            n = std::max<int64_t>(0, std::min(n, args[part + 1].u.i));
        shift_bytes(v.u.ser.s->bytes + cell_index(v), n, bits.u.i);
    }
}

// ---- logic ---------------------------------------------------------------------------------------
// Truthiness only: there is no bitwise form, so 5 and 3 is true.

static void n_not(Cell *out, Cell *args, int) { *out = make_logic(!is_true(args[0])); }
static void n_and(Cell *out, Cell *args, int) { *out = make_logic(is_true(args[0]) && is_true(args[1])); }
static void n_or(Cell *out, Cell *args, int) { *out = make_logic(is_true(args[0]) || is_true(args[1])); }
static void n_xor(Cell *out, Cell *args, int) { *out = make_logic(is_true(args[0]) != is_true(args[1])); }

// ---- colour conversions --------------------------------------------------------------------------
// Hue, saturation and value each scaled to a byte; a hue of 0 for a coloured
// pixel is stored as 360 degrees (255), while grey has hue 0.

static void n_rgb_to_hsv(Cell *out, Cell *args, int) {
    const Cell &c = args[0];
    if (c.type != T_TUPLE) { *out = c; return; }
    double r = c.u.tuple[0] / 255.0, g = c.u.tuple[1] / 255.0, b = c.u.tuple[2] / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    double s = mx > 0 ? delta / mx : 0, h = 0;
    if (delta != 0) {
        if (r == mx) h = (g - b) / delta * 60;
        else if (g == mx) h = (b - r) / delta * 60 + 120;
        else h = (r - g) / delta * 60 + 240;
        if (h < 0) h += 360;
        if (h == 0) h = 360;
    }
    *out = make_tuple((int)(h * 255 / 360), (int)(s * 255 + 0.0001), (int)(mx * 255 + 0.0001), 255);
}

static void n_hsv_to_rgb(Cell *out, Cell *args, int) {
    const Cell &c = args[0];
    if (c.type != T_TUPLE) { *out = c; return; }
    double v = c.u.tuple[2] / 255.0, chroma = v * (c.u.tuple[1] / 255.0), h = c.u.tuple[0] * 360.0 / 255.0;
    double x = chroma * (1 - std::fabs(std::fmod(h / 60, 2) - 1)), m = v - chroma;
    double rgb[3];
    if (h < 60) rgb[0] = chroma, rgb[1] = x, rgb[2] = 0;
    else if (h < 120) rgb[0] = x, rgb[1] = chroma, rgb[2] = 0;
    else if (h < 180) rgb[0] = 0, rgb[1] = chroma, rgb[2] = x;
    else if (h < 240) rgb[0] = 0, rgb[1] = x, rgb[2] = chroma;
    else if (h < 300) rgb[0] = x, rgb[1] = 0, rgb[2] = chroma;
    else rgb[0] = chroma, rgb[1] = 0, rgb[2] = x;
    int byte[3];
    for (int i = 0; i < 3; i++) byte[i] = (int)((rgb[i] + m) * 255 + 0.5);
    *out = make_tuple(byte[0], byte[1], byte[2], 255);
}

extern const NativeRow math_natives[] = {
    {"negate", n_negate},
    {"absolute", n_absolute},
    {"zero?", n_number_test<TEST_ZERO>},
    {"positive?", n_number_test<TEST_POSITIVE>},
    {"negative?", n_number_test<TEST_NEGATIVE>},
    {"even?", n_number_test<TEST_EVEN>},
    {"odd?", n_number_test<TEST_ODD>},
    {"round", n_round},
    {"random", n_random},
    {"random/seed", n_random_seed},
    {"sine", n_math<FN_SINE>},
    {"cosine", n_math<FN_COSINE>},
    {"tangent", n_math<FN_TANGENT>},
    {"arcsine", n_math<FN_ARCSINE>},
    {"arccosine", n_math<FN_ARCCOSINE>},
    {"arctangent", n_math<FN_ARCTANGENT>},
    {"exp", n_math<FN_EXP>},
    {"log-e", n_math<FN_LOG_E>},
    {"log-10", n_math<FN_LOG_10>},
    {"log-2", n_math<FN_LOG_2>},
    {"square-root", n_math<FN_SQUARE_ROOT>},
    {"shift", n_shift},
    {"not", n_not},
    {"and~", n_and},
    {"or~", n_or},
    {"xor~", n_xor},
    {"rgb-to-hsv", n_rgb_to_hsv},
    {"hsv-to-rgb", n_hsv_to_rgb},
    {nullptr, nullptr},
};
