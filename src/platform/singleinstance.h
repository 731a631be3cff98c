#pragma once

#include <QLockFile>
#include <memory>

// At most one running copy per executable and user: a lock file named after the executable's
// path, held for the life of the process, in the user's runtime folder (XDG_RUNTIME_DIR) or,
// without a usable one, in the temporary folder with the user id in its name. A lock left by a
// crashed copy is taken over.
class SingleInstance {
public:
    SingleInstance();
    explicit SingleInstance(const QString &key);
    ~SingleInstance();

    // True when this process now holds the lock; false while another copy holds it.
    bool acquire();

    static QString lockPathFor(const QString &key);

private:
    std::unique_ptr<QLockFile> m_lock;
};
