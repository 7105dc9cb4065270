// The transfer library is loaded when the first transfer needs it, not with the program: its
// TLS and directory libraries take longer to load and set up than the rest of the program's
// start. The functions the program calls are defined here and passed on to it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>
#include <type_traits>

namespace {

struct CurlLibrary {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    bool ok = false;

    CurlLibrary() {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(global_init, "curl_global_init") && get(easy_init, "curl_easy_init") &&
             get(easy_cleanup, "curl_easy_cleanup") && get(easy_reset, "curl_easy_reset") &&
             get(easy_perform, "curl_easy_perform") && get(easy_setopt, "curl_easy_setopt") &&
             get(easy_getinfo, "curl_easy_getinfo") && get(easy_strerror, "curl_easy_strerror") &&
             get(slist_append, "curl_slist_append") && get(slist_free_all, "curl_slist_free_all");
    }
};

const CurlLibrary& curl() {
    static const CurlLibrary lib;
    return lib;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    return curl().ok ? curl().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    return curl().ok ? curl().easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* h) {
    if (curl().ok && h) curl().easy_cleanup(h);
}

void curl_easy_reset(CURL* h) {
    if (curl().ok && h) curl().easy_reset(h);
}

CURLcode curl_easy_perform(CURL* h) {
    return curl().ok && h ? curl().easy_perform(h) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
    if (!curl().ok || !h) return CURLE_FAILED_INIT;
    // The one value after the option is of the kind its number range says, as the library
    // itself reads it.
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = curl().easy_setopt(h, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = curl().easy_setopt(h, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = curl().easy_setopt(h, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = curl().easy_setopt(h, option, va_arg(ap, curl_off_t));
    else
        rc = curl().easy_setopt(h, option, va_arg(ap, void*));
    va_end(ap);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
    if (!curl().ok || !h) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return curl().easy_getinfo(h, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    return curl().ok ? curl().easy_strerror(code) : "the transfer library libcurl.so.4 could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return curl().ok ? curl().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (curl().ok) curl().slist_free_all(list);
}

} // extern "C"
