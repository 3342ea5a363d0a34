/*
 * Implements named mutexes as exclusive flocks on lock files, plus a datagram socket that the
 * holder binds so other processes can forward broadcasts to it. A Mutex adds itself to a
 * process-wide list when constructed and leaves it when destroyed. Acquire takes the lock and, on
 * success, starts a receiving thread. That thread puts incoming names in a shared queue under a
 * lock and wakes the SDL event loop; TakeReceivedBroadcasts drains the queue.
 * SendBroadcastToOtherInstances sends a name to the socket of each mutex this process created
 * without holding, unless another handle here holds that name.
 */
#include "platform/win32/base/Win32Mutex.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unicode/Unicode.h"
#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/internal/Win32Errno.h"
#include "platform/win32/base/internal/Win32InstanceChannel.h"

namespace Platform {

namespace {

// A datagram is a message name; longer ones are no name of ours.
constexpr std::size_t kMaxDatagram = 1024;
// Names not yet delivered; a flood from elsewhere beyond this is dropped.
constexpr std::size_t kMaxPending = 64;

// Only absolute paths are taken. An unset or relative variable moves on to the next one, and /tmp
// comes last.
std::string RuntimeFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] == '/') return value;
    }
    return "/tmp";
}

bool FillAddress(sockaddr_un& address, const std::string& path) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero. A longer path cannot be addressed, so
    // it is refused.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

struct Received {
    std::mutex lock;
    std::deque<std::wstring> names;
};

Received& Incoming() {
    static Received* const received = new Received();  // the receiving thread may outlive statics
    return *received;
}

class Mutex : public KernelObject {
public:
    explicit Mutex(std::string base) : m_base(std::move(base)) { Live().push_back(this); }

    ~Mutex() override {
        std::erase(Live(), this);
        StopReceiving();
        if (m_lock >= 0) close(m_lock);
    }

    // ERROR_SUCCESS when this handle now holds the lock, ERROR_ALREADY_EXISTS when it is held.
    DWORD Acquire() {
        const std::string path = m_base + ".lock";
        // O_CREAT makes the lock file on first use. The file is never removed; the lock itself
        // lives on the open descriptor.
        m_lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock < 0) {
            SetLastErrorFromErrno(errno, path);
            return GetLastError();
        }
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. flock locks
        // belong to the open file description, so a second open of the same file in this process
        // is refused too.
        if (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(m_lock);
            m_lock = -1;
            // A held lock is no error here: the caller gets a handle that holds nothing, and
            // CreateMutexW sets the last error.
            if (error == EWOULDBLOCK) return ERROR_ALREADY_EXISTS;
            SetLastErrorFromErrno(error, path);
            return GetLastError();
        }
        StartReceiving();
        return ERROR_SUCCESS;
    }

    bool Held() const { return m_lock >= 0; }
    const std::string& Base() const { return m_base; }

    static std::vector<Mutex*>& Live() {
        static std::vector<Mutex*> live;
        return live;
    }

private:
    // Without the socket the mutex still works; only restores from elsewhere do not arrive.
    void StartReceiving() {
        const std::string path = m_base + ".sock";
        sockaddr_un address;
        if (!FillAddress(address, path)) return;
        // Whoever bound it before held the lock, which is ours now: the file is left over.
        unlink(path.c_str());
        const int socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (socketFd < 0) return;
        // On any failure the half-made socket and its file are removed and the pipe is marked
        // unused. m_socket then stays -1, so StopReceiving does nothing later.
        if (bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            chmod(path.c_str(), 0600) != 0 || pipe2(m_stop, O_CLOEXEC) != 0) {
            close(socketFd);
            unlink(path.c_str());
            m_stop[0] = m_stop[1] = -1;
            return;
        }
        m_socket = socketFd;
        m_socketPath = path;
        // The thread gets copies of the two descriptors, not this, so it reads no member while it
        // runs.
        m_receiver = std::thread([socketFd, stop = m_stop[0]] { Receive(socketFd, stop); });
    }

    void StopReceiving() {
        if (m_socket < 0) return;
        const char byte = 0;
        // One byte on the pipe makes the receiver's poll return and its thread end. A write cut by
        // a signal is retried, because without that byte the join below would keep waiting.
        while (write(m_stop[1], &byte, 1) < 0 && errno == EINTR) {
        }
        m_receiver.join();
        close(m_stop[0]);
        close(m_stop[1]);
        // Still ours: the lock goes only after this.
        unlink(m_socketPath.c_str());
        close(m_socket);
        m_socket = -1;
    }

    static void Receive(int socketFd, int stop) {
        // recv with MSG_TRUNC reports a datagram's real length even when the datagram is cut, so
        // anything over kMaxDatagram is recognised and skipped.
        std::vector<char> buffer(kMaxDatagram + 1);
        for (;;) {
            pollfd waits[2] = {{socketFd, POLLIN, 0}, {stop, POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Any event on the stop pipe, data or hang-up, ends the thread.
            if (waits[1].revents) return;
            if (!(waits[0].revents & POLLIN)) continue;
            // MSG_DONTWAIT makes sure the call does not block if the data poll reported is gone
            // again.
            const ssize_t n = recv(socketFd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
            if (n <= 0 || static_cast<std::size_t>(n) > kMaxDatagram) continue;
            std::wstring name;
            Utf8ToWide(name, std::string_view(buffer.data(), static_cast<std::size_t>(n)), false);
            // Names that convert to no text are skipped.
            if (name.empty()) continue;
            {
                Received& received = Incoming();
                const std::lock_guard guard(received.lock);
                // When the queue already holds kMaxPending names, the new one is dropped, so the
                // queue never grows past that.
                if (received.names.size() >= kMaxPending) continue;
                received.names.push_back(std::move(name));
            }
            // Wakes a pump waiting for events; the event itself means nothing.
            if (SDL_WasInit(SDL_INIT_EVENTS)) {
                SDL_Event event{};
                event.type = SDL_USEREVENT;
                SDL_PushEvent(&event);
            }
        }
    }

    std::string m_base;  // the lock's and the socket's path without the extension
    int m_lock = -1;
    int m_socket = -1;
    std::string m_socketPath;
    int m_stop[2] = {-1, -1};
    std::thread m_receiver;
};

class UnnamedMutex : public KernelObject {};

}  // namespace

void SendBroadcastToOtherInstances(const std::wstring& messageName) {
    std::string name;
    WideToUtf8(name, messageName);
    // Empty names and names over kMaxDatagram bytes are not sent, since the receiver would drop
    // them.
    if (name.empty() || name.size() > kMaxDatagram) return;
    std::vector<std::string> targets;
    for (const Mutex* mutex : Mutex::Live()) {
        if (mutex->Held()) continue;
        // A holder in this process has had the message posted already.
        const auto ownHolder = [mutex](const Mutex* other) { return other->Held() && other->Base() == mutex->Base(); };
        const auto& live = Mutex::Live();
        if (std::any_of(live.begin(), live.end(), ownHolder)) continue;
        // Example: two unheld handles on one name give one target, because a duplicate base is
        // skipped.
        if (std::find(targets.begin(), targets.end(), mutex->Base()) == targets.end()) targets.push_back(mutex->Base());
    }
    for (const std::string& base : targets) {
        sockaddr_un address;
        if (!FillAddress(address, base + ".sock")) continue;
        const int socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (socketFd < 0) continue;
        // A holder that has gone, or one that cannot take more, misses it, as a window that is gone would.
        sendto(socketFd, name.data(), name.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        close(socketFd);
    }
}

std::vector<std::wstring> TakeReceivedBroadcasts() {
    Received& received = Incoming();
    const std::lock_guard guard(received.lock);
    // The queue is copied out and emptied under one lock, so a name that arrives meanwhile lands
    // in this batch or the next.
    std::vector<std::wstring> names(received.names.begin(), received.names.end());
    received.names.clear();
    return names;
}

}  // namespace Platform

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL, LPCWSTR name) {
    // An unnamed mutex takes no lock and binds no socket. Each call makes a fresh object, so no
    // two handles share anything.
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return (new Platform::UnnamedMutex())->ToHandle();
    }
    std::string fileName;
    Platform::WideToUtf8(fileName, name);
    // A slash would name a folder inside the runtime folder, so "a/b" uses a_b.lock instead.
    std::replace(fileName.begin(), fileName.end(), '/', '_');
    auto mutex = std::make_unique<Platform::Mutex>(Platform::RuntimeFolder() + "/" + fileName);
    const DWORD result = mutex->Acquire();
    // On any other failure the call returns null, with the last error that Acquire set from errno,
    // and the unique_ptr deletes the mutex.
    if (result != ERROR_SUCCESS && result != ERROR_ALREADY_EXISTS) return nullptr;
    // Success leaves ERROR_ALREADY_EXISTS as the last error when the lock was held elsewhere, as
    // Windows does for an existing named mutex, and ERROR_SUCCESS otherwise.
    SetLastError(result);
    return mutex.release()->ToHandle();
}
