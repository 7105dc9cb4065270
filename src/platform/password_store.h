#pragma once
// Where the publishing window keeps FTP passwords: the desktop keyring (Secret Service,
// through libsecret) when one answers, otherwise in memory for this run only. Entries are
// keyed by host (letter case ignored) and user name. Passwords are never written to a file.
#include <QHash>
#include <QString>

class PasswordStore {
  public:
    PasswordStore();
    ~PasswordStore();
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;
    // Whether a Secret Service answered (asked once, on first use).
    bool keyringAvailable();
    QString lookup(const QString& host, const QString& user);
    // False when the keyring refused it; the password is then kept for this run.
    bool store(const QString& host, const QString& user, const QString& password);
    void remove(const QString& host, const QString& user);

  private:
    static QString key(const QString& host, const QString& user);
    int m_available = -1; // -1 not asked yet
    QHash<QString, QString> m_memory;
};
