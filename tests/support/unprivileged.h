#pragma once

#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check with ordinary file permissions in force. As root, permission bits do not stop a
// write, so the check runs in a child process that has dropped to the user "nobody"; the
// child's answer comes back as its exit status. nullopt when the child could not report.
inline std::optional<bool> runUnprivileged(const std::function<bool()> &check) {
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped ? (check() ? 0 : 1) : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
