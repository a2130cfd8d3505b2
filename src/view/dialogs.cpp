// The modal dialogs: alert's message box and the file chooser behind
// local-request-file and request-file.
#include "view/windows.h"
#include "view/facets.h"
#include "core/series.h"
#include "eval/natives.h"
#include "front/mold.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The text of a string-like value from its index, else its formed text, at most max bytes.
std::string text_of(const Cell &v, size_t max) {
    std::string s;
    // String-like values are copied from their index for cell_len bytes, none gives "", and
    // anything else gives its formed text.
    if (is_any_string(v)) s.assign((const char *)v.u.ser.s->bytes + cell_index(v), (size_t)cell_len(v));
    else if (v.type != T_NONE) s = form_to_text(v);
    // Cut to max bytes, so a 300-byte title keeps 255.
    return s.substr(0, std::min(s.size(), max));
}

void n_alert(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    const WindowSystem &ws = open_display();
    // Counts the box as open for as long as message_box blocks.
    view.modal_boxes++;
    ws.message_box("ROVAZ/Vezo", form_to_text(arg(args, count, 0)));
    view.modal_boxes--;
}

// The parameter block: title, button text, directory, files, filter names,
// filter patterns, only, save; on success the directory and the chosen
// files are put back into it.
void n_local_request_file(Cell *out, Cell *args, int count) {
    *out = make_logic(false);
    Cell parms = arg(args, count, 0);
    // A block needs at least its first four entries: title, button text, directory and files. A
    // shorter block answers false. at() answers a cleared cell past the end, so the filters and
    // flags are optional.
    if (parms.type != T_BLOCK || cell_len(parms) < 4) return;
    const Cell *p = parms.u.ser.s->cells + cell_index(parms);
    int64_t n = cell_len(parms);
    auto at = [&](int64_t i) { return i < n ? p[i] : cell_clear(); };
    std::string title = text_of(at(0), 255), dir = text_of(at(2), 259), file;
    Cell files = at(3);
    // Only the first entry of the files block is used as the preset name.
    if (files.type == T_BLOCK && cell_len(files) > 0) file = text_of(files.u.ser.s->cells[cell_index(files)], 16639);
    std::vector<std::string> names, patterns;
    Cell fn = at(4), fp = at(5);
    if (fn.type == T_BLOCK && fp.type == T_BLOCK)
        for (int64_t i = 0; i < cell_len(fn) && i < cell_len(fp); i++) {
            names.push_back(text_of(fn.u.ser.s->cells[cell_index(fn) + i], 127));
            patterns.push_back(text_of(fp.u.ser.s->cells[cell_index(fp) + i], 255));
        }
    if (names.empty()) names = {"All Files"}, patterns = {"*.*"};
    std::vector<const char *> np, pp;
    // np and pp point into the strings in names and patterns, which outlive the file_dialog call.
    for (size_t i = 0; i < names.size(); i++) np.push_back(names[i].c_str()), pp.push_back(patterns[i].c_str());
    FileDialogRequest req = {title.c_str(), dir.c_str(), file.c_str(), np.data(), pp.data(), (int32_t)np.size(),
                             is_true(at(6)), is_true(at(7))};
    const WindowSystem &ws = open_display();
    char **paths = nullptr;
    int chosen = ws.file_dialog(&req, &paths);
    // A result of zero or less leaves the parameter block unchanged and answers false.
    if (chosen <= 0) return;
    Cell block = make_block(chosen);
    // The first path is copied before the loop frees each string with free(); the array itself is
    // freed after.
    std::string first = paths[0];
    for (int i = 0; i < chosen; i++) {
        series_append_value(block.u.ser.s, make_string_n(paths[i], (int64_t)strlen(paths[i]), T_FILE));
        free(paths[i]);
    }
    free(paths);
    size_t slash = first.rfind('/');
    // The directory is the first path up to and including its last slash, so "/home/a/x.txt" gives
    // "/home/a/". A path with no slash gives "./".
    std::string chosen_dir = slash == std::string::npos ? "./" : first.substr(0, slash + 1);
    Series *s = parms.u.ser.s;
    s->cells[cell_index(parms) + 2] = make_string_n(chosen_dir.data(), (int64_t)chosen_dir.size(), T_FILE);
    // Entries 2 and 3 are overwritten in the caller's own block, which is how request-file and
    // scripts read the result.
    s->cells[cell_index(parms) + 3] = block;
    *out = make_logic(true);
}

void n_request_file(Cell *out, Cell *args, int count) {
    *out = cell_clear();
    const Cell *title = refinement_arg(args, count, "title");
    const Cell *name = refinement_arg(args, count, "file");
    const Cell *filter = refinement_arg(args, count, "filter");
    bool only = refinement_set(args, count, "only"), save = refinement_set(args, count, "save");
    // Built in exactly the order n_local_request_file reads: title, button, directory, files,
    // names, patterns, only, save.
    Cell parms = make_block(8);
    Series *s = parms.u.ser.s;
    series_append_value(s, title && title->type == T_STRING ? *title : make_string("Select a File:"));
    series_append_value(s, make_string("Select"));
    series_append_value(s, make_string_n(".", 1, T_FILE));
    Cell files = make_block(1);
    if (name && name->type == T_FILE) series_append_value(files.u.ser.s, *name);
    else if (name && name->type == T_BLOCK) files = *name;
    series_append_value(s, files);
    Cell names = make_block(1), patterns = make_block(1);
    series_append_value(names.u.ser.s, make_string("All Files"));
    Cell pattern = make_string("*.*");
    if (filter && filter->type == T_STRING) pattern = *filter;
    else if (filter && filter->type == T_BLOCK && cell_len(*filter) > 0) pattern = filter->u.ser.s->cells[cell_index(*filter)];
    series_append_value(patterns.u.ser.s, pattern);
    series_append_value(s, names);
    series_append_value(s, patterns);
    series_append_value(s, make_logic(only));
    series_append_value(s, make_logic(save));
    Cell ok, call_args[1] = {parms};
    n_local_request_file(&ok, call_args, 1);
    if (!is_true(ok)) return;
    // parms is fresh, so its index is 0 and cells[3] is the files entry that the chooser rewrote.
    Cell chosen = s->cells[3];
    // Without /only the whole block of chosen files is answered; with it, only the first file.
    if (!only) *out = chosen;
    else if (chosen.type == T_BLOCK && cell_len(chosen) > 0) *out = chosen.u.ser.s->cells[cell_index(chosen)];
}

}  // namespace

// The row of nulls ends the table.
extern const NativeRow dialog_natives[] = {
    {"alert", n_alert},
    {"local-request-file", n_local_request_file},
    {"request-file", n_request_file},
    {nullptr, nullptr},
};
