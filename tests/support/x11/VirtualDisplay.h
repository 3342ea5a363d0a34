// A virtual X server (Xvfb) of the test's own, on a display number it picks itself, stopped at
// scope end. Tests that need a real X display skip when it cannot start.
#pragma once

#include <sys/types.h>

#include <string>

namespace TestX11 {

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N"; empty when no server could start.
    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    pid_t m_pid = -1;
    std::string m_name;
    int m_width;
    int m_height;
};

}  // namespace TestX11
