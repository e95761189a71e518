#pragma once

// What the configuration checks need to know about the machine they run on: the addresses of
// its interfaces, the ports other programs hold right now, and below which port binding needs a
// privilege. Read by the per-OS ReadMachineState; tests fill the structure themselves.

#include "config/IPAddress.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class TTransport { UDP, TCP };

// A local port held by a socket: a listening TCP socket or a bound UDP socket.
struct THeldPort {
    TTransport Transport = TTransport::TCP;
    TIPAddress Address;
    uint16_t Port = 0;
};

struct TMachineState {
    // The addresses assigned to this machine's interfaces; nothing when they cannot be read.
    std::optional<std::vector<TIPAddress>> InterfaceAddresses;
    // The ports held on this machine now; nothing when that cannot be seen without binding.
    std::optional<std::vector<THeldPort>> HeldPorts;
    // Ports below this number need a privilege to bind; 0 where there is no such rule.
    uint16_t FirstUnprivilegedPort = 0;
};

// The state of this machine now. Never raises for what cannot be read: that part is left
// unknown.
TMachineState ReadMachineState();
