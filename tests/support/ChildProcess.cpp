/*
 * Starts a test program with posix_spawn, joins its standard output (and standard error when
 * asked) to one pipe, and reads that pipe line by line under time limits measured on the monotonic
 * clock. SpawnVectors builds the null-ended argv and envp arrays that the spawn needs.
 * ChildProcess keeps the child's pid, the read end of the pipe and a buffer of bytes not yet
 * returned as lines. ReadUntil and ReadRest share that buffer through ReadLine, so a partial line
 * left by one call is finished by the next. Wait or the destructor reaps the child, and the
 * destructor kills it first.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace TestSupport {

namespace {

// Milliseconds on the monotonic clock, so a change of the wall clock cannot stretch or cut a
// limit; for example, 3 s and 250,000,000 ns give 3250.
long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

SpawnVectors::SpawnVectors(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
    // Keeps each inherited variable unless a pair in `environment` names it. "PATH=x" is dropped
    // for a pair named PATH, but "PATHX=x" is kept, because the '=' is part of the prefix
    // compared.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : environment)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) m_env.push_back(entry);
    }
    for (const auto& [name, value] : environment) m_env.push_back(name + "=" + value);
    m_argv.push_back(program);
    m_argv.insert(m_argv.end(), arguments.begin(), arguments.end());
    // The pointers are taken only after every string is in place, because a push_back that grows
    // m_argv or m_env could move the strings and leave earlier pointers dangling.
    for (std::string& a : m_argv) m_argvPointers.push_back(a.data());
    m_argvPointers.push_back(nullptr);
    for (std::string& e : m_env) m_envPointers.push_back(e.data());
    m_envPointers.push_back(nullptr);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment, Output output) {
    SpawnVectors vectors(program, arguments, environment);
    int pipeFds[2];
    // On failure the object stays unstarted (m_pid and m_output -1), which Started() reports.
    // O_CLOEXEC closes the original pipe ends in the child, while the dup2 copies on its standard
    // streams stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (output == Output::StdoutAndStderr) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, vectors.Argv(), vectors.Envp());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close, or the read end would never see end of file
    // after the child exits.
    close(pipeFds[1]);
    if (result != 0) {
        close(pipeFds[0]);
        return;
    }
    m_pid = pid;
    m_output = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) close(m_output);
}

std::optional<std::string> ChildProcess::ReadLine(int limitMs) {
    // A buffered line is handed out first, so lines already read still come back after the output
    // ends or the limit passes; the newline is dropped. A read of 0 bytes or an error sets
    // m_ended, and a last line with no newline is never returned.
    const long long end = NowMs() + limitMs;
    for (;;) {
        const std::size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        if (m_ended || m_output < 0) return std::nullopt;
        const long long left = end - NowMs();
        if (left <= 0) return std::nullopt;
        pollfd fd{m_output, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        // A signal during poll retries with the time left, recomputed from the deadline.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(m_output, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_ended = true;
            continue;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<std::vector<std::string>> ChildProcess::ReadUntil(const std::string& last, int limitMs) {
    const long long end = NowMs() + limitMs;
    std::vector<std::string> lines;
    // Each ReadLine gets only what is left of the whole limit, clamped to 0, so a late call still
    // returns an already buffered line without waiting.
    while (std::optional<std::string> line = ReadLine(static_cast<int>(std::max(0LL, end - NowMs())))) {
        lines.push_back(*line);
        // With last "READY", both "READY" and "READY 42" end the read, but "READYX" does not.
        // Lines consumed before a failure are dropped with the result.
        if (*line == last || line->rfind(last + " ", 0) == 0) return lines;
    }
    return std::nullopt;
}

std::vector<std::string> ChildProcess::ReadRest(int limitMs) {
    const long long end = NowMs() + limitMs;
    std::vector<std::string> lines;
    while (std::optional<std::string> line = ReadLine(static_cast<int>(std::max(0LL, end - NowMs()))))
        lines.push_back(*line);
    return lines;
}

std::optional<int> ChildProcess::Wait(int limitMs) {
    if (m_pid <= 0) return std::nullopt;
    const long long end = NowMs() + limitMs;
    int status = 0;
    for (;;) {
        // Polls with WNOHANG every 5 ms instead of blocking, so that the deadline can be checked
        // between tries.
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) break;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (NowMs() >= end) {
            // The child is killed and reaped at the deadline, so no zombie remains and the
            // destructor has nothing left to do.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return std::nullopt;
        }
        usleep(5000);
    }
    // Cleared once reaped, so that the destructor does not signal a pid that may since belong to
    // another process.
    m_pid = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace TestSupport
