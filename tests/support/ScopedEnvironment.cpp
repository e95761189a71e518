#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// setenv and unsetenv, which the Windows C runtime calls _putenv_s (an empty value removes).
#ifdef _WIN32
int setenv(const char* AName, const char* AValue, int) {
    return _putenv_s(AName, AValue);
}
int unsetenv(const char* AName) {
    return _putenv_s(AName, "");
}
#endif

} // namespace

ScopedEnvironment::~ScopedEnvironment() {
    // Latest first, so a variable changed twice ends with its value from before the first change.
    // (Reverse iterators: clang 14 cannot compile libstdc++ 12's std::views::reverse.)
    for (auto saved = FSaved.rbegin(); saved != FSaved.rend(); ++saved) {
        const auto& [name, value] = *saved;
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Set(const std::string& AName, const std::string& AValue) {
    Remember(AName);
    if (setenv(AName.c_str(), AValue.c_str(), 1) != 0)
        throw std::runtime_error("cannot set " + AName);
}

void ScopedEnvironment::Unset(const std::string& AName) {
    Remember(AName);
    unsetenv(AName.c_str());
}

void ScopedEnvironment::Remember(const std::string& AName) {
    const char* value = std::getenv(AName.c_str());
    FSaved.emplace_back(AName, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}
