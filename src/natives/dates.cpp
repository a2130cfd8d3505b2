// The now native: the clock read through the C library's time-zone database.
//
// The zone is the difference between the same instant broken down as local
// time and as UTC, so it follows daylight saving time as the system does.
#include "eval/natives.h"
#include <ctime>

struct ClockReading {
    int64_t day;      // day number of the broken-down date
    int64_t secs;     // seconds since midnight
    int32_t nanos;
    int32_t zone;     // minutes east of UTC
    int weekday;      // Monday 1 .. Sunday 7
    int yearday;      // 1 .. 366
    int64_t year;
    int month, mday;
};

static int64_t instant_of(const struct tm &t) {
    return days_from_civil(t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday) * 86400 + t.tm_hour * 3600 +
           t.tm_min * 60 + t.tm_sec;
}

static ClockReading read_clock(bool utc, bool precise) {
    tzset();  // follow a TZ changed with set-env since the last reading
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t now = ts.tv_sec;
    struct tm local, gm;
    localtime_r(&now, &local);
    gmtime_r(&now, &gm);
    const struct tm &t = utc ? gm : local;
    ClockReading r;
    r.year = t.tm_year + 1900LL;
    r.month = t.tm_mon + 1;
    r.mday = t.tm_mday;
    r.day = days_from_civil(r.year, r.month, r.mday);
    r.secs = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    r.nanos = precise ? (int32_t)ts.tv_nsec : 0;
    r.zone = utc ? 0 : (int32_t)((instant_of(local) - instant_of(gm)) / 60);
    r.weekday = t.tm_wday == 0 ? 7 : t.tm_wday;
    r.yearday = t.tm_yday + 1;
    return r;
}

// The first refinement present decides the answer: /year /month /day
// /weekday /yearday /zone /time /date, in that order; none gives the full
// date with its time and zone.  /precise adds the nanoseconds of the clock.
// /utc is honoured only when the native was declared with a spec block that has it
// (the boot spec does not), so it is looked up by name.
static void n_now(Cell *out, Cell *args, int count) {
    auto has = [&](const char *name) { return refinement_set(args, count, name); };
    ClockReading r = read_clock(has("utc"), has("precise"));
    if (has("year")) *out = make_integer(r.year);
    else if (has("month")) *out = make_integer(r.month);
    else if (has("day")) *out = make_integer(r.mday);
    else if (has("weekday")) *out = make_integer(r.weekday);
    else if (has("yearday")) *out = make_integer(r.yearday);
    else if (has("zone")) *out = make_time((int64_t)r.zone * 60, 0);
    else if (has("time")) *out = make_time(r.secs, r.nanos);
    else if (has("date")) *out = make_date(r.day, false, 0, 0, 0);
    else *out = make_date(r.day, true, r.secs, r.nanos, r.zone);
}

extern const NativeRow date_natives[] = {
    {"now", n_now},
    {nullptr, nullptr},
};
