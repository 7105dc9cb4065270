// The network module: libcurl's functions and the desktop keyring, loaded by the program on
// first use (see platform/net_module.h). Built as a shared library of its own; no Qt here.
#include "platform/net_module.h"

#include <glib.h>
// libsecret's headers use "signals" as a name.
#undef signals
#include <libsecret/secret.h>

namespace {

// The attribute names here must match those passed to the lookup, store and clear calls below; the
// entry with a null name ends the list.
const SecretSchema* schema() {
    static const SecretSchema s = {"org.tarnwillow.FtpPassword",
                                   SECRET_SCHEMA_NONE,
                                   {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

int keyringAvailable() {
    GError* err = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &err);
    int available = 0;
    // The second call reuses err, which GLib requires to be null on entry, so it runs only when
    // the first left no error.
    if (service && !err) {
        // A service that cannot hand out its default collection cannot keep anything.
        SecretCollection* c = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                               SECRET_COLLECTION_NONE, nullptr, &err);
        // A null collection without an error means that no default is set, which counts as
        // unavailable too.
        available = c && !err ? 1 : 0;
        if (c) g_object_unref(c);
    }
    if (err) g_error_free(err);
    if (service) g_object_unref(service);
    return available;
}

// Null stands both for no such password and for a failed lookup, as the error is dropped. The
// caller owns the text and hands it back through keyringFree().
char* keyringLookup(const char* host, const char* user) {
    GError* err = nullptr;
    gchar* pw = secret_password_lookup_sync(schema(), nullptr, &err, "host", host, "user", user, nullptr);
    if (err) g_error_free(err);
    return pw;
}

// host and user identify the entry, so storing again for the same pair replaces the password;
// label is only what keyring tools display.
int keyringStore(const char* label, const char* host, const char* user, const char* password) {
    GError* err = nullptr;
    const bool ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label, password, nullptr,
                                               &err, "host", host, "user", user, nullptr);
    if (err) g_error_free(err);
    return ok ? 1 : 0;
}

void keyringClear(const char* host, const char* user) {
    GError* err = nullptr;
    secret_password_clear_sync(schema(), nullptr, &err, "host", host, "user", user, nullptr);
    if (err) g_error_free(err);
}

// Text from libsecret needs its own release function, which also wipes the password from memory;
// free() would not do.
void keyringFree(char* text) {
    if (text) secret_password_free(text);
}

// Filled by position, so the order must follow the fields of TwNetCalls. The version is the one
// this library was built with, which load() compares with the program's.
const TwNetCalls kCalls = {kTwNetVersion,       &curl_global_init,  &curl_easy_init,      &curl_easy_reset,
                           &curl_easy_cleanup,  &curl_easy_setopt,  &curl_easy_getinfo,   &curl_easy_perform,
                           &curl_easy_strerror, &curl_slist_append, &curl_slist_free_all, &keyringAvailable,
                           &keyringLookup,      &keyringStore,      &keyringClear,        &keyringFree};

} // namespace

// C linkage keeps the name unmangled for dlsym(), and default visibility exports it even when the
// build hides symbols.
extern "C" __attribute__((visibility("default"))) const TwNetCalls* tw_net_calls() {
    return &kCalls;
}
