// HTTP and HTTPS: one GET through libcurl.
//
// Redirects are followed (to http and https only, at most MAX_REDIRECTS);
// the user agent is "ROVAZ2-clone/1.0"; the status code is not examined, so
// an error page comes back like any other body.  The body is received
// straight into the series that becomes the result, reserved up front when
// the server announces its length.  Certificates are verified against the
// system store, or against SSL_CERT_FILE / SSL_CERT_DIR when those are set
// (libcurl does not read them itself).  A connection must be made within
// 15 s and data must keep arriving (a stall of 15 s ends the exchange); a
// body past MAX_TRANSFER_BYTES (net_protocol.h) is refused rather than cut,
// so a peer that never stops sending cannot exhaust memory.
#include "ports/net_schemes.h"
#include "ports/net_protocol.h"
#include "core/series.h"
#include <algorithm>
#include <cstdlib>
#include "eval/error.h"
#include <curl/curl.h>
#include <dlfcn.h>

namespace {

// libcurl is opened on first use, not linked: loading it and the libraries
// it pulls in (TLS, compression, name resolution) would more than double
// the start-up of every run, scripts that never touch the network included.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
};

const Curl &curl_lib() {
    static const Curl c = [] {
        Curl k;
        void *lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return k;
        k.global_init = (decltype(&curl_global_init))dlsym(lib, "curl_global_init");
        k.easy_init = (decltype(&curl_easy_init))dlsym(lib, "curl_easy_init");
        k.easy_cleanup = (decltype(&curl_easy_cleanup))dlsym(lib, "curl_easy_cleanup");
        k.setopt = (decltype(&curl_easy_setopt))dlsym(lib, "curl_easy_setopt");
        k.perform = (decltype(&curl_easy_perform))dlsym(lib, "curl_easy_perform");
        k.getinfo = (decltype(&curl_easy_getinfo))dlsym(lib, "curl_easy_getinfo");
        if (!k.global_init || !k.easy_init || !k.easy_cleanup || !k.setopt || !k.perform || !k.getinfo ||
            k.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            k = Curl{};
        return k;
    }();
    if (!c.easy_init) raise_error("cannot-open", "libcurl");
    return c;
}

constexpr long CONNECT_TIMEOUT_MS = 15000;
constexpr long STALL_SECONDS = 15;
constexpr long MAX_REDIRECTS = 20;
// Larger blocks than libcurl's default mean fewer system calls and callbacks
// for large bodies.
constexpr long RECEIVE_BLOCK_BYTES = 512 * 1024;
// An announced length is trusted for the first reservation only up to here.
constexpr int64_t MAX_RESERVE_BYTES = (int64_t)128 << 20;

struct Body {
    CURL *curl;
    Series *bytes;
    bool reserved;
};

size_t receive_body(char *data, size_t size, size_t count, void *user) {
    Body *body = (Body *)user;
    int64_t n = (int64_t)(size * count);
    if (!body->reserved) {
        body->reserved = true;
        curl_off_t announced = -1;
        curl_lib().getinfo(body->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0) series_reserve(body->bytes, std::min<int64_t>(announced, MAX_RESERVE_BYTES));
    }
    if (body->bytes->length + n > MAX_TRANSFER_BYTES) return 0;
    series_append_bytes(body->bytes, data, n);
    return (size_t)n;
}

// Control bytes in a URL are refused outright: they have no place in a
// request line and could only split it.
bool has_control_bytes(const std::string &url) {
    return std::any_of(url.begin(), url.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

struct EasyHandle {
    CURL *curl = curl_lib().easy_init();
    ~EasyHandle() {
        if (curl) curl_lib().easy_cleanup(curl);
    }
};

void trust_environment_certificates(CURL *curl) {
    if (const char *file = std::getenv("SSL_CERT_FILE"); file && *file) curl_lib().setopt(curl, CURLOPT_CAINFO, file);
    if (const char *dir = std::getenv("SSL_CERT_DIR"); dir && *dir) curl_lib().setopt(curl, CURLOPT_CAPATH, dir);
}

}  // namespace

Cell http_get(const std::string &url, bool binary) {
    if (has_control_bytes(url)) return cell_clear();
    const Curl &lib = curl_lib();
    EasyHandle handle;
    CURL *curl = handle.curl;
    if (!curl) return cell_clear();
    Body body{curl, series_new(binary ? SK_BYTE : SK_CHAR, 256), false};
    lib.setopt(curl, CURLOPT_URL, url.c_str());
    lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.setopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    lib.setopt(curl, CURLOPT_USERAGENT, "ROVAZ2-clone/1.0");
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(curl, CURLOPT_BUFFERSIZE, RECEIVE_BLOCK_BYTES);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    lib.setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib.setopt(curl, CURLOPT_LOW_SPEED_TIME, STALL_SECONDS);
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, receive_body);
    lib.setopt(curl, CURLOPT_WRITEDATA, &body);
    trust_environment_certificates(curl);
    if (lib.perform(curl) != CURLE_OK || body.bytes->length == 0) return cell_clear();
    return make_series(binary ? T_BINARY : T_STRING, body.bytes);
}
