// Symbols and contexts.
//
// Interning is exact: one Sym per spelling.  Every Sym also has a canonical,
// case-folded id; word lookup compares canonical ids, so "Print" and "print"
// are two spellings but one word.  A context is an ordered array of words and
// values with a parent; a spelling may occur twice, and the later entry wins.
// Contexts with many words keep a hash index from canonical id to slot.
// Appending may move `values`: slot pointers are valid until the next append.
#pragma once
#include <string_view>
#include "core/cell.h"

Sym intern(std::string_view text);
const char *sym_text(Sym s);
int32_t sym_canon(Sym s);
// Canonical id of a text, or -1 when no spelling of it (in any case) exists.
int32_t canon_of_text(std::string_view text);
// The first-interned spelling of a canonical id.
Sym canon_sym(int32_t canon);

struct Context {
    int32_t count;     // words in use
    int32_t capacity;  // slots allocated
    Sym *names;        // spelling of each word, in the order added
    int32_t *canons;   // canonical id of each word
    Cell *values;      // value of each word
    Context *parent;   // searched next, or null
    int32_t *hash;     // canonical id -> slot + 1 (open addressing), or null
    int32_t hash_cap;  // power of two, or 0
    int8_t no_self;    // object made without a self word (system, disarmed errors)
    int8_t is_frame;   // the context of a function (arguments and locals)
    int8_t searched;   // a cached lookup started here or passed through here
};

Context *context_new(Context *parent, int32_t capacity = 16);
// Slot of the latest word with this canonical id in ctx alone, or null.
Cell *context_find(Context *ctx, int32_t canon);
int32_t context_find_index(Context *ctx, int32_t canon);  // -1 when missing
inline Cell *context_find_sym(Context *ctx, Sym s) { return context_find(ctx, sym_canon(s)); }
Cell *context_append(Context *ctx, Sym name, const Cell &v);
Cell *context_set(Context *ctx, Sym name, const Cell &v);
// Drops the words added after the first n (a function call's own additions).
void context_truncate(Context *ctx, int32_t n);
// context_find on ctx, then its parents; the first slot found, or null.
// The last two answers for each canonical id are cached (see context.cpp);
// the check of the latest is inline because every word evaluation makes it.
struct LookupCacheEntry {
    Context *start;      // context the lookup started from
    Cell *slot;          // the value slot it found
    uint32_t generation; // valid while equal to lookup_generation
};
// Two entries per canonical id, the latest first: a word is often looked up
// from two contexts in turn (a loop body and a function it calls).  Every
// canonical id has its pair (interning a new one grows the cache).
struct LookupCachePair {
    LookupCacheEntry latest, earlier;
};
extern LookupCachePair *lookup_cache;
extern uint32_t lookup_generation;
Cell *lookup_word_slow(Context *ctx, int32_t canon);
inline Cell *lookup_word(Context *ctx, int32_t canon) {
    const LookupCacheEntry &e = lookup_cache[canon].latest;
    if (e.start == ctx && e.generation == lookup_generation) return e.slot;
    return lookup_word_slow(ctx, canon);
}
// Convenience for C++ callers: set/get a word of ctx by text.
Cell *context_set_text(Context *ctx, const char *name, const Cell &v);
Cell *context_get_text(Context *ctx, const char *name);
