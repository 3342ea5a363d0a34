// A virtual X server (Xvfb) of the tests' own, on a display number it picks itself, for tests that
// need a real display. Tests skip when none can start.
#pragma once

#include <sys/types.h>

#include <string>

namespace TestSupport {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when no server could start.
    const std::string& Name() const { return m_name; }

    // One server for the whole process: the GL driver may keep its connection to a server after
    // SDL lets go, and a server stopped under it ends the process at the next test that talks to X.
    static const VirtualDisplay& Shared();

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace TestSupport
