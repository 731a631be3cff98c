#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Where account passwords are kept: the desktop's secret store, or memory for this run. Every
// request reports once, later, through its signal. No implementation writes a password to a
// file or prints it.
class SecretStore : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Found,    // read: the secret is given; written or removed: done
        NotFound, // read: nothing is stored under that key
        NoStore,  // the desktop has no secret store this program can use
        Failed,   // the store refused or broke; the reason is given
    };
    Q_ENUM(Outcome)

    using QObject::QObject;

    virtual void read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &secret) = 0;
    virtual void remove(const QString &key) = 0;

Q_SIGNALS:
    void readDone(const QString &key, SecretStore::Outcome outcome, const QString &secret,
                  const QString &reason);
    void writeDone(const QString &key, SecretStore::Outcome outcome, const QString &reason);
    void removeDone(const QString &key, SecretStore::Outcome outcome, const QString &reason);
};

// Secrets for this run only, in memory: where the desktop has no secret store.
class MemorySecretStore : public SecretStore {
    Q_OBJECT
public:
    using SecretStore::SecretStore;

    void read(const QString &key) override;
    void write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QString> m_secrets;
};

// The desktop's secret store through Qt Keychain (the Secret Service on Linux desktops), under
// the service name "moriwa". Never falls back to a file.
class KeychainSecretStore : public SecretStore {
    Q_OBJECT
public:
    using SecretStore::SecretStore;

    void read(const QString &key) override;
    void write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;
};
