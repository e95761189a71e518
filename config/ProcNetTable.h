#pragma once

// The socket tables the Linux kernel shows in /proc/net/tcp, tcp6, udp and udp6.

#include "config/MachineState.h"

#include <string_view>
#include <vector>

// The ports held according to one table's text: for TCP the listening sockets, for UDP every
// bound socket. AIPv6 tells a tcp6/udp6 table. Lines that cannot be read are passed over.
std::vector<THeldPort> ParseProcNetTable(std::string_view AText, TTransport ATransport, bool AIPv6);
