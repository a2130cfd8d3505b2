// type? and the type predicates.
//
// Most predicates test one type code (n_is_code); the families and the
// special cases test a small function of the cell (n_is).  Ports have no type
// code of their own: a port is an object whose `__port` field is true, and
// only type? and port? tell it apart from other objects.
#include "eval/natives.h"
#include "core/context.h"


// type? value /word: the datatype, or its name as a word! with /word.
static void n_type_q(Cell *out, Cell *args, int count) {
    int code = is_port_object(args[0]) ? (int)T_PORT : (int)args[0].type;
    if (count > 1 && is_true(args[1])) *out = make_word(T_WORD, type_name(code));
    else *out = make_datatype(code);
}

template <int Code> static void n_is_code(Cell *out, Cell *args, int) { *out = make_logic(args[0].type == Code); }

template <bool (*Test)(const Cell &)> static void n_is(Cell *out, Cell *args, int) {
    *out = make_logic(Test(args[0]));
}

static bool is_function_or_native(const Cell &v) { return v.type == T_FUNCTION || v.type == T_NATIVE; }
static bool is_any_function(const Cell &v) { return is_function_type(v.type); }
static bool is_op(const Cell &v) { return v.type == T_NATIVE && v.u.fn && v.u.fn->infix; }
static bool never(const Cell &) { return false; }
static bool always(const Cell &) { return true; }

// The series datatypes of the series natives: text series, binary!, block!,
// paren! and image!; paths and bitsets are not among them.
static bool is_series_value(const Cell &v) {
    return is_any_string(v) || v.type == T_BINARY || is_any_block(v) || v.type == T_IMAGE;
}

extern const NativeRow type_natives[] = {
    {"type?", n_type_q},
    {"none?", n_is_code<T_NONE>},
    {"unset?", n_is_code<T_UNSET>},
    {"logic?", n_is_code<T_LOGIC>},
    {"integer?", n_is_code<T_INTEGER>},
    {"decimal?", n_is_code<T_DECIMAL>},
    {"char?", n_is_code<T_CHAR>},
    {"tuple?", n_is_code<T_TUPLE>},
    {"pair?", n_is_code<T_PAIR>},
    {"string?", n_is_code<T_STRING>},
    {"binary?", n_is_code<T_BINARY>},
    {"block?", n_is_code<T_BLOCK>},
    {"word?", n_is_code<T_WORD>},
    {"set-word?", n_is_code<T_SET_WORD>},
    {"get-word?", n_is_code<T_GET_WORD>},
    {"lit-word?", n_is_code<T_LIT_WORD>},
    {"refinement?", n_is_code<T_REFINEMENT>},
    {"paren?", n_is_code<T_PAREN>},
    {"path?", n_is_code<T_PATH>},
    {"file?", n_is_code<T_FILE>},
    {"url?", n_is_code<T_URL>},
    {"email?", n_is_code<T_EMAIL>},
    {"issue?", n_is_code<T_ISSUE>},
    {"tag?", n_is_code<T_TAG>},
    {"object?", n_is_code<T_OBJECT>},
    {"native?", n_is_code<T_NATIVE>},
    {"datatype?", n_is_code<T_DATATYPE>},
    {"error?", n_is_code<T_ERROR>},
    {"time?", n_is_code<T_TIME>},
    {"date?", n_is_code<T_DATE>},
    {"money?", n_is_code<T_MONEY>},
    {"image?", n_is_code<T_IMAGE>},
    {"vector?", n_is_code<T_VECTOR>},
    {"bitset?", n_is_code<T_BITSET>},
    {"set-path?", n_is_code<T_SET_PATH>},
    {"get-path?", n_is_code<T_GET_PATH>},
    {"lit-path?", n_is_code<T_LIT_PATH>},
    {"symbol?", n_is_code<T_WORD>},
    {"number?", n_is<is_number>},
    {"function?", n_is<is_function_or_native>},
    {"any-function?", n_is<is_any_function>},
    {"any-word?", n_is<is_any_word>},
    {"any-string?", n_is<is_any_string>},
    {"any-block?", n_is<is_any_block>},
    {"any-path?", n_is<is_any_path>},
    {"hash?", n_is_code<T_BLOCK>},  // hash! and list! share block!'s code
    {"list?", n_is_code<T_BLOCK>},
    {"op?", n_is<is_op>},
    {"event?", n_is<never>},
    {"bound?", n_is<always>},
    {"series?", n_is<is_series_value>},
    {"port?", n_is<is_port_object>},
    {nullptr, nullptr},
};
