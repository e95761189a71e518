// The user, the machine and its names, from the account database, the computer's names, the
// sockets library and the registry.

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Win32Api.h"
#include "util/AccountWindows.h"
#include "util/OSErrorWindows.h"
#include "util/RegistryWindows.h"
#include "util/Utilities.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <vector>

namespace {

// The general error of a sockets library that did not start, by the code WSAStartup returned.
std::string StartupFailureText(int ACode) {
    switch (ACode) {
    case WSAEINPROGRESS:
        return "WSAStartup returned WSAEINPROGRESS: A blocking Windows Sockets 1.1 operation is "
               "in progress.";
    case WSAEPROCLIM:
        return "WSAStartup returned WSAEPROCLIM: A limit on the number of tasks supported by the "
               "Windows Sockets implementation has been reached.";
    case WSASYSNOTREADY:
        return "WSAStartup returned WSASYSNOTREADY: The underlying network subsystem is not "
               "ready for network communication.";
    case WSAVERNOTSUPPORTED:
        return "WSAStartup returned WSAVERNOTSUPPORTED: The version of Windows Sockets support "
               "requested (2.2) is not provided by this particular Windows Sockets "
               "implementation.";
    case WSAEFAULT:
        return "WSAStartup returned WSAEFAULT: The lpWSAData parameter is not a valid pointer.";
    default:
        return Format("WSAStartup returned 0x%.4x: Unknown error.", {ACode});
    }
}

// The sockets library, started for the life of one object.
class TSocketsLibrary {
public:
    TSocketsLibrary() {
        WSADATA data{};
        if (const int result = ::WSAStartup(MAKEWORD(2, 2), &data); result != 0)
            throw Exception(StartupFailureText(result));
    }
    ~TSocketsLibrary() { ::WSACleanup(); }
    TSocketsLibrary(const TSocketsLibrary&) = delete;
    TSocketsLibrary& operator=(const TSocketsLibrary&) = delete;
};

// The IPv4 address in the forms inet_addr reads. Text that is no address is refused: looking it
// up as the broadcast address 255.255.255.255, which inet_addr returns for it, would answer with
// that address's name, if any.
in_addr ParseIPv4Address(const std::string& AIPAddress) {
    const bool ascii = std::all_of(AIPAddress.begin(), AIPAddress.end(), [](char c) {
        return c > 0 && static_cast<unsigned char>(c) < 0x80;
    });
    in_addr address{};
    address.s_addr = ascii ? ::inet_addr(AIPAddress.c_str()) : INADDR_NONE;
    if (address.s_addr == INADDR_NONE && AIPAddress != "255.255.255.255")
        throw EArgumentException(Format("'%s' is not a valid IPv4 address", {AIPAddress}));
    return address;
}

} // namespace

std::string TUtilities::GetLoggedInUserName() {
    DWORD size = 0;
    if (::GetUserNameW(nullptr, &size) || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        throw LastOSError();
    std::wstring name(size, L'\0');
    if (!::GetUserNameW(name.data(), &size))
        throw LastOSError();
    name.resize(size > 0 ? size - 1 : 0); // the size counts the terminating zero
    return FromWide(name);
}

std::string TUtilities::GetLoggedInDomain() {
    return CurrentAccount().DomainName;
}

std::string TUtilities::GetLocalMachineName() {
    DWORD size = 0;
    if (::GetComputerNameW(nullptr, &size) || ::GetLastError() != ERROR_BUFFER_OVERFLOW)
        return {};
    std::wstring name(size + 1, L'\0');
    DWORD length = size + 1;
    if (!::GetComputerNameW(name.data(), &length))
        return {};
    name.resize(length); // the characters without the terminating zero
    return FromWide(name);
}

std::string TUtilities::GetFQDN() {
    DWORD size = 0;
    if (!::GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_MORE_DATA)
            throw Exception(Format("GetComputerNameEx failed with error code %d: %s",
                                   {error, SystemErrorText(error)}));
    }
    std::wstring name(size + 1, L'\0');
    DWORD length = size + 1;
    if (!::GetComputerNameExW(ComputerNameDnsFullyQualified, name.data(), &length)) {
        const DWORD error = ::GetLastError();
        throw Exception(Format("GetComputerNameEx failed again with error code %d: %s",
                               {error, SystemErrorText(error)}));
    }
    name.resize(length);
    return FromWide(name);
}

std::string TUtilities::GetFullyQualifiedDomainName(const std::string& AIPAddress) {
    const in_addr address = ParseIPv4Address(AIPAddress);
    int error = 0;
    std::wstring host(NI_MAXHOST, L'\0');
    {
        const TSocketsLibrary sockets;
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = ::htons(27015);
        socketAddress.sin_addr = address;
        wchar_t service[32] = {};
        // The code is the function's result: Wine leaves WSAGetLastError at 0.
        error = ::GetNameInfoW(reinterpret_cast<const sockaddr*>(&socketAddress),
                               sizeof socketAddress, host.data(), NI_MAXHOST, service, 32,
                               NI_NAMEREQD);
    }
    if (error != 0)
        throw Exception(
            Format("getnameinfo returned erro code %d: %s.", {error, SystemErrorText(error)}));
    host.resize(std::wcslen(host.c_str()));
    return FromWide(host);
}

std::string TUtilities::GetMachineGUID() {
    constexpr char kValueName[] = "MachineGuid";
    const std::optional<SettingsStore::TValue> value = SettingsStore::ReadRegistryValue(
        HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Cryptography", kValueName);
    return value ? SettingsStore::ValueAsText(*value, kValueName) : std::string();
}
