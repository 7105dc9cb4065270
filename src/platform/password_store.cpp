#include "platform/password_store.h"
#include "platform/secret_memory.h"

#include <QScopeGuard>

// libsecret's headers use "signals" as a name; Qt's macro must not see them.
#undef signals
#include <libsecret/secret.h>
#define signals Q_SIGNALS

namespace {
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

PasswordStore::~PasswordStore() {
    for (QString& kept : m_memory)
        secretmemory::Wipe(kept);
}

QString PasswordStore::key(const QString& host, const QString& user) {
    return host.toLower() + '\n' + user;
}

bool PasswordStore::keyringAvailable() {
    if (m_available < 0) {
        m_available = 0;
        // Without a session bus there is nothing to ask (and no bus is started for us).
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            GError* err = nullptr;
            SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &err);
            if (service && !err) {
                // A service that cannot hand out its default collection cannot keep anything.
                SecretCollection* c = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                       SECRET_COLLECTION_NONE, nullptr, &err);
                m_available = c && !err ? 1 : 0;
                if (c) g_object_unref(c);
            }
            if (err) g_error_free(err);
            if (service) g_object_unref(service);
        }
    }
    return m_available == 1;
}

QString PasswordStore::lookup(const QString& host, const QString& user) {
    if (m_memory.contains(key(host, user))) return m_memory.value(key(host, user));
    if (!keyringAvailable()) return {};
    GError* err = nullptr;
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    gchar* pw = secret_password_lookup_sync(schema(), nullptr, &err, "host", h.constData(), "user",
                                            u.constData(), nullptr);
    QString out;
    if (pw) {
        secretmemory::KeepOutOfCoreDumps();
        out = QString::fromUtf8(pw);
        secret_password_free(pw);
    }
    if (err) g_error_free(err);
    return out;
}

bool PasswordStore::store(const QString& host, const QString& user, const QString& password) {
    secretmemory::KeepOutOfCoreDumps();
    if (keyringAvailable()) {
        GError* err = nullptr;
        const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
        QByteArray p = password.toUtf8();
        const auto wipe = qScopeGuard([&p] { secretmemory::Wipe(p); });
        const QByteArray label = "FTP password for " + u + "@" + h;
        const bool ok =
            secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(),
                                       nullptr, &err, "host", h.constData(), "user", u.constData(), nullptr);
        if (err) g_error_free(err);
        if (ok) {
            m_memory.remove(key(host, user));
            return true;
        }
    }
    m_memory.insert(key(host, user), password);
    return false;
}

void PasswordStore::remove(const QString& host, const QString& user) {
    if (auto kept = m_memory.find(key(host, user)); kept != m_memory.end()) secretmemory::Wipe(*kept);
    m_memory.remove(key(host, user));
    if (!keyringAvailable()) return;
    GError* err = nullptr;
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &err, "host", h.constData(), "user", u.constData(),
                               nullptr);
    if (err) g_error_free(err);
}
