// A virtual X server (Xvfb) of the test's own, on a display number it picks itself, stopped at
// scope end, with a real window manager (openbox or metacity) on it when asked for: what a window may
// be made to do (maximised, full screen, sized) is up to the manager, as on a desktop. Tests that need a
// real X display skip when it cannot start.
#pragma once

#include <sys/types.h>

#include <string>

namespace TestX11 {

class VirtualDisplay {
public:
    enum class Manager { None, Openbox, Metacity };
    VirtualDisplay(int width, int height, Manager manager = Manager::None);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N"; empty when no server could start.
    const std::string& Name() const { return m_name; }
    // The window manager asked for runs and manages the screen.
    bool ManagerRunning() const { return m_managerPid > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void StartManager(Manager manager);

    pid_t m_pid = -1;
    pid_t m_managerPid = -1;
    std::string m_name;
    int m_width;
    int m_height;
};

}  // namespace TestX11
