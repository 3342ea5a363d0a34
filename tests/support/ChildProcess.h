// Runs a program of the tests as a child process and reads the lines it writes, each read with a time limit so that a
// hung child fails the test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The argument and environment vectors of a program to start: this process's environment with
// `environment` added to it (or replacing the variables of those names).
class SpawnVectors {
public:
    SpawnVectors(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment);
    SpawnVectors(const SpawnVectors&) = delete;
    SpawnVectors& operator=(const SpawnVectors&) = delete;

    char* const* Argv() { return m_argvPointers.data(); }
    char* const* Envp() { return m_envPointers.data(); }

private:
    std::vector<std::string> m_argv, m_env;
    std::vector<char*> m_argvPointers, m_envPointers;
};

class ChildProcess {
public:
    enum class Output { Stdout, StdoutAndStderr };

    // `environment` adds to (or replaces in) this process's environment. The lines read are the
    // child's standard output, and its standard error too when asked.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment, Output output = Output::Stdout);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The next line, or nothing when the output ends or `limitMs` passes first.
    std::optional<std::string> ReadLine(int limitMs);
    // Every line up to and including the first equal to `last` (or starting with it followed by a
    // blank); nothing when the output ends or the limit passes before it.
    std::optional<std::vector<std::string>> ReadUntil(const std::string& last, int limitMs);
    // The lines up to the end of the output (the limit ends the reading early).
    std::vector<std::string> ReadRest(int limitMs);
    // The exit code; nothing when the child has not ended within the limit (it is killed then) or
    // ended by a signal.
    std::optional<int> Wait(int limitMs);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
    bool m_ended = false;
};

}  // namespace TestSupport
