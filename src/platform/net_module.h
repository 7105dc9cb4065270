#pragma once
// The file transfer (libcurl) and the desktop keyring (libsecret) live in a module of their own,
// "libtarnwillow-net.so" beside the program, loaded the first time a transfer or the keyring is
// used: start-up does not pay for loading those libraries and everything they pull in.
#include <curl/curl.h>

extern "C" {
// What the module hands out: libcurl's functions as the program calls them, and the keyring's
// few operations. Strings are UTF-8; a keyring answer is released with keyring_free.
struct TwNetCalls {
    int version;
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_reset) easy_reset;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    // 1 when a Secret Service answered with a default collection.
    int (*keyring_available)();
    // The password kept for host and user, or null.
    char* (*keyring_lookup)(const char* host, const char* user);
    // 1 when the keyring kept it.
    int (*keyring_store)(const char* label, const char* host, const char* user, const char* password);
    void (*keyring_clear)(const char* host, const char* user);
    void (*keyring_free)(char* text);
};
// The module's one entry point.
const TwNetCalls* tw_net_calls();
}

constexpr int kTwNetVersion = 1;

// The module's calls, loaded on first use; null when the module cannot be loaded or is of
// another version (netModuleError() then says why).
const TwNetCalls* netModule();
const char* netModuleError();
// The same, or stand-ins that fail (transfers with netModuleError(), no keyring) when it is
// missing: never null.
const TwNetCalls& netCalls();
