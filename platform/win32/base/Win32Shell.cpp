/*
 * Starts programs on behalf of the shell calls. ShellExecuteW turns an "open" request into the
 * argument vector {"xdg-open", file} and hands it to LaunchProgram. LaunchProgram passes that
 * vector to a test launcher when one is set; otherwise it spawns the program with posix_spawnp and
 * reaps the child on a detached thread. g_launcher is shared state guarded by g_launcherMutex.
 * ShellExecuteExW never launches anything: it logs the request and reports a missing file.
 */
#include "platform/win32/base/Win32Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>

#include "platform/unicode/Unicode.h"

extern char** environ;

namespace {

// A null text gives an empty string, so optional fields such as lpParameters can be passed
// straight in.
std::string Narrow(LPCWSTR text) {
    std::string out;
    if (text) Platform::WideToUtf8(out, text);
    return out;
}

std::mutex g_launcherMutex;
std::function<bool(const std::vector<std::string>&)> g_launcher;

constexpr std::intptr_t kStarted = 42;  // any value above 32 means success

}  // namespace

namespace Platform {

bool LaunchProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        // The lock stays held while the test launcher runs, so SetProgramLauncherForTest waits for
        // a launch in progress before it replaces the launcher.
        if (g_launcher) return g_launcher(arguments);
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // Each argv entry borrows the buffer of a string in `arguments`, which lives until the spawn
    // returns; the trailing null ends the list.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may outlive the frame that started it; its exit status means nothing to us.
    std::thread([child] {
        int status = 0;
        // Waiting collects the child's exit, so it does not linger as a zombie.
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

void SetProgramLauncherForTest(std::function<bool(const std::vector<std::string>&)> launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

}  // namespace Platform

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int) {
    const bool open = !verb || std::wcscmp(verb, L"open") == 0;
    // A verb such as "print", a null or empty file, or an opener that fails to spawn all give
    // SE_ERR_FNF (2).
    if (!open || !file || !*file || !Platform::LaunchProgram({"xdg-open", Narrow(file)})) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
    }
    return reinterpret_cast<HINSTANCE>(kStarted);
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::fprintf(stderr, "ShellExecuteExW: nothing on this system runs \"%s\" %s\n", Narrow(info->lpFile).c_str(),
                 Narrow(info->lpParameters).c_str());
    info->hProcess = nullptr;
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}
