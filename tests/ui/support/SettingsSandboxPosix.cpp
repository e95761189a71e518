/*
 * Points XDG_CONFIG_HOME at a temporary folder for the sandbox's lifetime. TState's members read
 * the old value before the constructor's body replaces it. The destructor then restores that
 * value, or unsets the variable when it was not set, which keeps an unset variable apart from an
 * empty one.
 */
#include "support/SettingsSandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct SettingsSandbox::TState {
    QTemporaryDir Dir;
    QByteArray Previous = qgetenv("XDG_CONFIG_HOME");
    bool HadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
};

SettingsSandbox::SettingsSandbox() : FState(std::make_unique<TState>()) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FState->Dir.path()));
}

SettingsSandbox::~SettingsSandbox() {
    if (FState->HadPrevious)
        qputenv("XDG_CONFIG_HOME", FState->Previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

bool SettingsSandbox::IsValid() const { return FState->Dir.isValid(); }

// The folder the store would live in is a plain file.
void SettingsSandbox::BreakStore() const {
    const QString blocked = FState->Dir.filePath(QStringLiteral("config-is-a-file"));
    QFile file(blocked);
    if (file.open(QIODevice::WriteOnly))
        file.write("not a folder\n");
    // The variable now names a plain file, so any settings folder below it cannot be created.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));
}
