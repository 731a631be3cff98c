/*
 * Answers requests for account passwords from either a hash in memory or the desktop's keychain,
 * with the same signals from both. The memory store does its work at once but queues the signal;
 * the keychain store starts one job per request and signals when that job finishes. Callers can
 * therefore treat both alike and match an answer to its request by the key.
 */
#include "secretstore.h"

#include <QMetaObject>
#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("moriwa");

// The remaining errors, such as a refused access, become Failed; what tells them apart is the
// job's error text, sent along as the reason.
SecretStore::Outcome outcomeOf(const QKeychain::Job &job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Found;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
        return SecretStore::Outcome::NoStore;
    default:
        return SecretStore::Outcome::Failed;
    }
}

template <typename Job> Job *startedJob(SecretStore *owner, const QString &key) {
    auto *job = new Job(Service, owner);
    // The job deletes itself after it has finished, so nobody here deletes it; the owner as parent
    // covers a store destroyed earlier.
    job->setAutoDelete(true);
    // A plain file is no secret store.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void MemorySecretStore::read(const QString &key) {
    const auto found = m_secrets.constFind(key);
    const Outcome outcome = found == m_secrets.cend() ? Outcome::NotFound : Outcome::Found;
    const QString secret = found == m_secrets.cend() ? QString() : *found;
    // Outcome and secret are captured now, so a write made before the signal arrives does not
    // change this answer.
    QMetaObject::invokeMethod(
        this, [this, key, outcome, secret] { Q_EMIT readDone(key, outcome, secret, {}); },
        Qt::QueuedConnection);
}

void MemorySecretStore::write(const QString &key, const QString &secret) {
    m_secrets.insert(key, secret);
    QMetaObject::invokeMethod(
        this, [this, key] { Q_EMIT writeDone(key, Outcome::Found, {}); }, Qt::QueuedConnection);
}

// Reports Found, meaning done, even when nothing was stored under the key.
void MemorySecretStore::remove(const QString &key) {
    m_secrets.remove(key);
    QMetaObject::invokeMethod(
        this, [this, key] { Q_EMIT removeDone(key, Outcome::Found, {}); }, Qt::QueuedConnection);
}

void KeychainSecretStore::read(const QString &key) {
    auto *job = startedJob<QKeychain::ReadPasswordJob>(this, key);
    // Connected before start, so that the end of the job cannot be missed. The job still exists
    // while this runs, so its text and error can be read.
    connect(job, &QKeychain::Job::finished, this, [this, key, job] {
        const Outcome outcome = outcomeOf(*job);
        Q_EMIT readDone(key, outcome, outcome == Outcome::Found ? job->textData() : QString(),
                        job->errorString());
    });
    job->start();
}

void KeychainSecretStore::write(const QString &key, const QString &secret) {
    auto *job = startedJob<QKeychain::WritePasswordJob>(this, key);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, job] { Q_EMIT writeDone(key, outcomeOf(*job), job->errorString()); });
    job->start();
}

void KeychainSecretStore::remove(const QString &key) {
    auto *job = startedJob<QKeychain::DeletePasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, job] { Q_EMIT removeDone(key, outcomeOf(*job), job->errorString()); });
    job->start();
}
