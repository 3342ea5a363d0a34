// The way a broadcast of a registered window message crosses to other processes: its name, as a
// datagram to the socket that the holder of a named mutex binds. Only the names of mutexes that this
// process found held elsewhere are sent to; the receiving side runs a thread that takes the names in
// and wakes the event pump, and the pump delivers them on the main thread.
#pragma once

#include <string>
#include <vector>

namespace Platform {

// Sends the message name to the holder of every mutex that this process has open and found held
// by another process.
void SendBroadcastToOtherInstances(const std::wstring& messageName);

// The names received since the last call, oldest first.
std::vector<std::wstring> TakeReceivedBroadcasts();

}  // namespace Platform
