#include "platform/password_store.h"

// libsecret's headers use "signals" as a name; Qt's macro must not see them.
#undef signals
#include <libsecret/secret.h>
#define signals Q_SIGNALS

#include <dlfcn.h>
#include <type_traits>

namespace {
// libsecret is loaded when a password is first asked for, not with the program: it and the
// libraries it brings take longer to load than the rest of the program's start.
struct SecretLibrary {
    decltype(&secret_service_get_sync) service_get_sync = nullptr;
    decltype(&secret_collection_for_alias_sync) collection_for_alias_sync = nullptr;
    decltype(&secret_password_lookup_sync) password_lookup_sync = nullptr;
    decltype(&secret_password_store_sync) password_store_sync = nullptr;
    decltype(&secret_password_clear_sync) password_clear_sync = nullptr;
    decltype(&secret_password_free) password_free = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    bool ok = false;

    SecretLibrary() {
        void* lib = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        // dlsym on the library's handle also finds what its own libraries define.
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(service_get_sync, "secret_service_get_sync") &&
             get(collection_for_alias_sync, "secret_collection_for_alias_sync") &&
             get(password_lookup_sync, "secret_password_lookup_sync") &&
             get(password_store_sync, "secret_password_store_sync") &&
             get(password_clear_sync, "secret_password_clear_sync") &&
             get(password_free, "secret_password_free") && get(object_unref, "g_object_unref") &&
             get(error_free, "g_error_free");
    }
};

const SecretLibrary& secret() {
    static const SecretLibrary lib;
    return lib;
}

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
} // namespace

PasswordStore::PasswordStore() = default;

QString PasswordStore::key(const QString& host, const QString& user) {
    return host.toLower() + '\n' + user;
}

bool PasswordStore::keyringAvailable() {
    if (m_available < 0) {
        m_available = 0;
        // Without a session bus there is nothing to ask (and no bus is started for us).
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && secret().ok) {
            const SecretLibrary& api = secret();
            GError* err = nullptr;
            SecretService* service = api.service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &err);
            if (service && !err) {
                // A service that cannot hand out its default collection cannot keep anything.
                SecretCollection* c = api.collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &err);
                m_available = c && !err ? 1 : 0;
                if (c) api.object_unref(c);
            }
            if (err) api.error_free(err);
            if (service) api.object_unref(service);
        }
    }
    return m_available == 1;
}

QString PasswordStore::lookup(const QString& host, const QString& user) {
    if (m_memory.contains(key(host, user))) return m_memory.value(key(host, user));
    if (!keyringAvailable()) return {};
    const SecretLibrary& api = secret();
    GError* err = nullptr;
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    gchar* pw = api.password_lookup_sync(schema(), nullptr, &err, "host", h.constData(), "user",
                                         u.constData(), nullptr);
    QString out;
    if (pw) {
        out = QString::fromUtf8(pw);
        api.password_free(pw);
    }
    if (err) api.error_free(err);
    return out;
}

bool PasswordStore::store(const QString& host, const QString& user, const QString& password) {
    if (keyringAvailable()) {
        const SecretLibrary& api = secret();
        GError* err = nullptr;
        const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8(), p = password.toUtf8();
        const QByteArray label = "FTP password for " + u + "@" + h;
        const bool ok =
            api.password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(),
                                    nullptr, &err, "host", h.constData(), "user", u.constData(), nullptr);
        if (err) api.error_free(err);
        if (ok) {
            m_memory.remove(key(host, user));
            return true;
        }
    }
    m_memory.insert(key(host, user), password);
    return false;
}

void PasswordStore::remove(const QString& host, const QString& user) {
    m_memory.remove(key(host, user));
    if (!keyringAvailable()) return;
    const SecretLibrary& api = secret();
    GError* err = nullptr;
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    api.password_clear_sync(schema(), nullptr, &err, "host", h.constData(), "user", u.constData(), nullptr);
    if (err) api.error_free(err);
}
