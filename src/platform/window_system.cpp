// Loading the toolkit module: it is looked for beside the running program
// (the build directory, or wherever the program is installed with it).
#include "platform/window_system.h"
#include "eval/error.h"
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

const WindowSystem *connected = nullptr;  // set once the display is open

std::string module_path() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string dir = ".";
    if (n > 0) {
        buf[n] = 0;
        dir = buf;
        dir = dir.substr(0, dir.rfind('/'));
    }
    return dir + "/rovaz-gtk.so";
}

[[noreturn]] void cannot_open(const char *name) { raise_error("cannot-open", name); }

}  // namespace

const WindowSystem &window_system() {
    if (connected) return *connected;
    const char *display = std::getenv("DISPLAY");
    // Without a display the toolkit is not even loaded.
    if (!display || !*display) cannot_open("DISPLAY (not set)");
    void *lib = dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) cannot_open(dlerror());
    auto entry = (const WindowSystem *(*)())dlsym(lib, "rovaz_window_system");
    if (!entry) cannot_open("rovaz-gtk.so");
    const WindowSystem *ws = entry();
    char name[256] = "";
    if (!ws->open(name, sizeof name)) cannot_open(name);
    connected = ws;
    return *ws;
}

const WindowSystem *window_system_if_open() { return connected; }

void use_window_system(const WindowSystem *ws) { connected = ws; }
