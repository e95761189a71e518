#pragma once

// Points the per-user settings store at an empty place of its own for as long as it lives, so
// that a test never reads or changes the user's real settings: on Linux a temporary folder as
// XDG_CONFIG_HOME, on Windows a temporary registry key in place of HKEY_CURRENT_USER. What was
// there before is restored at the end.

#include <memory>

class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    bool IsValid() const;

    // Makes the store unusable: nothing can be written to it any more.
    void BreakStore() const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
