#include "platform/password_store.h"

#include "platform/net_module.h"

PasswordStore::PasswordStore() = default;

QString PasswordStore::key(const QString& host, const QString& user) {
    return host.toLower() + '\n' + user;
}

bool PasswordStore::keyringAvailable() {
    if (m_available < 0) {
        m_available = 0;
        // Without a session bus there is nothing to ask (and no bus is started for us).
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            m_available = netCalls().keyring_available();
    }
    return m_available == 1;
}

QString PasswordStore::lookup(const QString& host, const QString& user) {
    if (m_memory.contains(key(host, user))) return m_memory.value(key(host, user));
    if (!keyringAvailable()) return {};
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    char* pw = netCalls().keyring_lookup(h.constData(), u.constData());
    QString out;
    if (pw) {
        out = QString::fromUtf8(pw);
        netCalls().keyring_free(pw);
    }
    return out;
}

bool PasswordStore::store(const QString& host, const QString& user, const QString& password) {
    if (keyringAvailable()) {
        const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8(), p = password.toUtf8();
        const QByteArray label = "FTP password for " + u + "@" + h;
        const bool ok =
            netCalls().keyring_store(label.constData(), h.constData(), u.constData(), p.constData());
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
    const QByteArray h = host.toLower().toUtf8(), u = user.toUtf8();
    netCalls().keyring_clear(h.constData(), u.constData());
}
