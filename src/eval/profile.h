// The profiler switched on by V2_PROFILE: time per function and native.
//
// Every call that goes through call_function (natives, functions with
// refinements or unusual arguments) and every plain function call is timed
// by a ProfileScope.  Time is kept per name (a function takes the name of
// the first word it was assigned to): the calls, the time inside the call
// with everything it called, and the time of the function's own work.
// Operators computed inline by the evaluator and the blocks that if, either
// and unless run count towards the caller.  The report goes to standard
// error when the process ends (normally, by quit, or by an uncaught error).
#pragma once
#include <cstdint>

struct FuncRecord;

// What the report shows for one name.
struct ProfileRow {
    int64_t calls = 0;
    int64_t total = 0;   // nanoseconds, callees included (recursion counted once)
    int64_t own = 0;     // nanoseconds, callees left out
    int32_t active = 0;  // activations running now
};

// Reads V2_PROFILE into vm.profile.
void profile_init();
// Prints the report when profiling is on (once).
void profile_report();

// Times one call from construction to destruction (errors and throws included).
struct ProfileScope {
    explicit ProfileScope(const FuncRecord *rec);
    ~ProfileScope();
    ProfileScope(const ProfileScope &) = delete;
    ProfileScope &operator=(const ProfileScope &) = delete;
    ProfileRow *row;
    int64_t start;        // nanoseconds
    int64_t child_time;   // nanoseconds spent in calls made from this one
    ProfileScope *outer;  // the call this one was made from
};
