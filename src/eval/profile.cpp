// The V2_PROFILE profiler (see profile.h).
#include "eval/profile.h"
#include "eval/eval.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Rows by function name (Sym; -1 for functions never assigned to a word),
// and the innermost timed call.  The names are interned spellings, so the
// table holds no reference to collected memory.
std::unordered_map<Sym, ProfileRow> profile_rows;
ProfileScope *innermost = nullptr;
bool reported = false;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void profile_init() {
    const char *v = std::getenv("V2_PROFILE");
    vm.profile = v && *v && std::string(v) != "0";
}

// (Rows stay where they are when the table grows.)
ProfileScope::ProfileScope(const FuncRecord *rec)
    : row(&profile_rows[rec->name]), start(now_ns()), child_time(0), outer(innermost) {
    row->active++;
    innermost = this;
}

ProfileScope::~ProfileScope() {
    int64_t elapsed = now_ns() - start;
    innermost = outer;
    row->calls++;
    row->own += elapsed - child_time;
    // A recursive call's time is already inside its outermost activation.
    if (--row->active == 0) row->total += elapsed;
    if (outer) outer->child_time += elapsed;
}

void profile_report() {
    if (!vm.profile || reported) return;
    reported = true;
    std::vector<std::pair<Sym, ProfileRow>> rows(profile_rows.begin(), profile_rows.end());
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second.own > b.second.own; });
    std::fflush(stdout);
    std::fprintf(stderr, "-- profile (milliseconds; own time leaves out the calls made from the function)\n");
    std::fprintf(stderr, "%12s %12s %12s  %s\n", "calls", "total", "own", "function");
    for (const auto &[name, row] : rows)
        std::fprintf(stderr, "%12lld %12.3f %12.3f  %s\n", (long long)row.calls, row.total / 1e6, row.own / 1e6,
                     name >= 0 ? sym_text(name) : "(unnamed)");
    std::fflush(stderr);
}
