#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check as if the disk were full after `bytes` bytes of any one file: in a child process
// whose file-size limit is lowered, so that a write beyond it fails with EFBIG (SIGXFSZ is
// ignored, as it would otherwise end the child). The child's answer comes back as its exit
// status; nullopt when the child could not report.
inline std::optional<bool> runWithFileSizeLimit(rlim_t bytes, const std::function<bool()> &check) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        _exit(limited ? (check() ? 0 : 1) : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
