// Symbol table and contexts (see context.h).
#include "core/context.h"
#include "core/gc.h"
#include <string>
#include <unordered_map>
#include <vector>

// The symbol table holds only texts and integers, never collected pointers,
// so ordinary containers are safe here.
static void cover_canon(int32_t canon);

namespace {
struct SymbolTable {
    std::vector<const char *> texts;              // Sym -> spelling (never freed)
    std::vector<uint32_t> lengths;                // Sym -> length of the spelling
    std::vector<uint32_t> hashes;                 // Sym -> hash of the spelling
    std::vector<int32_t> canon;                   // Sym -> canonical id
    std::vector<Sym> canon_first;                 // canonical id -> first spelling
    std::vector<Sym> slots;                       // open addressing over spellings: Sym + 1, or 0
    std::unordered_map<std::string, int32_t> folded;  // lower-cased spelling -> canonical id
};
SymbolTable &symbols() {
    static SymbolTable t;
    return t;
}
std::string fold(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    return r;
}
// FNV-1a: words are short, and every word the scanner reads is hashed.
uint32_t spelling_hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : text) h = (h ^ ch) * 16777619u;
    return h;
}
void grow_slots(SymbolTable &t) {
    size_t cap = t.slots.empty() ? 4096 : t.slots.size() * 2;
    t.slots.assign(cap, 0);
    for (size_t s = 0; s < t.texts.size(); s++) {
        size_t i = t.hashes[s] & (cap - 1);
        while (t.slots[i]) i = (i + 1) & (cap - 1);
        t.slots[i] = (Sym)s + 1;
    }
}
}  // namespace

Sym intern(std::string_view text) {
    SymbolTable &t = symbols();
    if (t.slots.empty()) grow_slots(t);
    uint32_t h = spelling_hash(text);
    size_t mask = t.slots.size() - 1, i = h & mask;
    for (; t.slots[i]; i = (i + 1) & mask) {
        Sym s = t.slots[i] - 1;
        if (t.hashes[s] == h && t.lengths[s] == text.size() && !std::memcmp(t.texts[s], text.data(), text.size()))
            return s;
    }
    Sym s = (Sym)t.texts.size();
    char *copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    t.texts.push_back(copy);
    t.lengths.push_back((uint32_t)text.size());
    t.hashes.push_back(h);
    std::string f = fold(text);
    auto ft = t.folded.find(f);
    int32_t c;
    if (ft == t.folded.end()) {
        c = (int32_t)t.canon_first.size();
        t.canon_first.push_back(s);
        cover_canon(c);
        t.folded.emplace(std::move(f), c);
    } else {
        c = ft->second;
    }
    t.canon.push_back(c);
    t.slots[i] = s + 1;
    if (t.texts.size() * 2 > t.slots.size()) grow_slots(t);
    return s;
}

const char *sym_text(Sym s) {
    SymbolTable &t = symbols();
    return (s >= 0 && (size_t)s < t.texts.size()) ? t.texts[s] : "?";
}
int32_t sym_canon(Sym s) { return symbols().canon[s]; }
Sym canon_sym(int32_t c) { return symbols().canon_first[c]; }
int32_t canon_of_text(std::string_view text) {
    SymbolTable &t = symbols();
    auto it = t.folded.find(fold(text));
    return it == t.folded.end() ? -1 : it->second;
}

// ---- contexts ---------------------------------------------------------------
static constexpr int32_t HASH_THRESHOLD = 12;
static void invalidate_lookups();

Context *context_new(Context *parent, int32_t capacity) {
    Context *c = gc_new<Context>();
    if (capacity < 4) capacity = 4;
    c->capacity = capacity;
    c->names = (Sym *)gc_alloc_atomic(sizeof(Sym) * capacity);
    c->canons = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * capacity);
    c->values = (Cell *)gc_alloc(sizeof(Cell) * capacity);
    c->parent = parent;
    return c;
}

static void hash_put(Context *c, int32_t canon, int32_t slot) {
    uint32_t mask = (uint32_t)c->hash_cap - 1;
    uint32_t h = ((uint32_t)canon * 2654435761u) & mask;
    while (c->hash[h] != 0) {
        if (c->canons[c->hash[h] - 1] == canon) break;
        h = (h + 1) & mask;
    }
    c->hash[h] = slot + 1;
}

static void hash_rebuild(Context *c) {
    int32_t cap = 32;
    while (cap < c->count * 2) cap *= 2;
    c->hash_cap = cap;
    c->hash = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * cap);
    std::memset(c->hash, 0, sizeof(int32_t) * cap);
    for (int32_t i = 0; i < c->count; i++) hash_put(c, c->canons[i], i);
}

int32_t context_find_index(Context *c, int32_t canon) {
    if (!c) return -1;
    if (c->hash) {
        uint32_t mask = (uint32_t)c->hash_cap - 1;
        uint32_t h = ((uint32_t)canon * 2654435761u) & mask;
        while (int32_t e = c->hash[h]) {
            if (c->canons[e - 1] == canon) return e - 1;
            h = (h + 1) & mask;
        }
        return -1;
    }
    for (int32_t i = c->count - 1; i >= 0; i--)
        if (c->canons[i] == canon) return i;
    return -1;
}

Cell *context_find(Context *c, int32_t canon) {
    int32_t i = context_find_index(c, canon);
    return i < 0 ? nullptr : &c->values[i];
}

Cell *context_append(Context *c, Sym name, const Cell &v) {
    if (c->searched || context_find_index(c, sym_canon(name)) >= 0) invalidate_lookups();
    if (c->count == c->capacity) {
        invalidate_lookups();  // cached slots point into the old value array
        int32_t cap = c->capacity * 2;
        Sym *names = (Sym *)gc_alloc_atomic(sizeof(Sym) * cap);
        int32_t *canons = (int32_t *)gc_alloc_atomic(sizeof(int32_t) * cap);
        Cell *values = (Cell *)gc_alloc(sizeof(Cell) * cap);
        std::memcpy(names, c->names, sizeof(Sym) * c->count);
        std::memcpy(canons, c->canons, sizeof(int32_t) * c->count);
        std::memcpy(values, c->values, sizeof(Cell) * c->count);
        c->names = names;
        c->canons = canons;
        c->values = values;
        c->capacity = cap;
    }
    int32_t i = c->count++;
    c->names[i] = name;
    c->canons[i] = sym_canon(name);
    c->values[i] = v;
    if (c->hash) {
        if (c->count * 2 > c->hash_cap) hash_rebuild(c);
        else hash_put(c, c->canons[i], i);
    } else if (c->count > HASH_THRESHOLD) {
        hash_rebuild(c);
    }
    return &c->values[i];
}

Cell *context_set(Context *c, Sym name, const Cell &v) {
    Cell *slot = context_find(c, sym_canon(name));
    if (slot) {
        *slot = v;
        return slot;
    }
    return context_append(c, name, v);
}

void context_truncate(Context *c, int32_t n) {
    if (n >= c->count || n < 0) return;
    invalidate_lookups();
    std::memset((void *)(c->values + n), 0, sizeof(Cell) * (c->count - n));
    c->count = n;
    if (c->hash) {
        if (n > HASH_THRESHOLD) hash_rebuild(c);
        else c->hash = nullptr, c->hash_cap = 0;
    }
}

// ---- lookup cache -----------------------------------------------------------
// One entry per canonical id: the last chain lookup, from which context it
// started and the slot it found.  An entry is valid while `lookup_generation`
// is unchanged; the generation moves whenever a word could come to shadow a
// cached answer (a word appended to a context some cached lookup searched, a
// second entry for a spelling already in a context, words dropped) and
// whenever a context's value array moves.
LookupCachePair *lookup_cache;  // collected memory, scanned: keeps its contexts alive
static int32_t lookup_cache_size;
uint32_t lookup_generation = 1;

static void invalidate_lookups() { lookup_generation++; }

static void cover_canon(int32_t canon) {
    if (canon < lookup_cache_size) return;
    int32_t n = lookup_cache_size ? lookup_cache_size : 1024;
    while (n <= canon) n *= 2;
    auto *fresh = (LookupCachePair *)gc_alloc(sizeof(LookupCachePair) * n);
    if (lookup_cache) std::memcpy(fresh, lookup_cache, sizeof(LookupCachePair) * lookup_cache_size);
    lookup_cache = fresh;
    lookup_cache_size = n;
}

Cell *lookup_word_slow(Context *start, int32_t canon) {
    LookupCachePair &pair = lookup_cache[canon];
    if (pair.earlier.start == start && pair.earlier.generation == lookup_generation) {
        std::swap(pair.latest, pair.earlier);
        return pair.latest.slot;
    }
    for (Context *c = start; c; c = c->parent) {
        int32_t i = context_find_index(c, canon);
        if (i >= 0) {
            pair.earlier = pair.latest;
            pair.latest = {start, &c->values[i], lookup_generation};
            return &c->values[i];
        }
        c->searched = 1;
    }
    return nullptr;
}

Cell *context_set_text(Context *c, const char *name, const Cell &v) { return context_set(c, intern(name), v); }
Cell *context_get_text(Context *c, const char *name) {
    int32_t canon = canon_of_text(name);
    return canon < 0 ? nullptr : context_find(c, canon);
}
