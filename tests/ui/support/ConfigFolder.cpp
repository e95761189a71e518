/*
 * Gives one test its own temporary data folder and works on the configuration file at a fixed
 * place below it. Every path is built from the temporary folder's path, so DataDir, SvcFolder,
 * ConfigPath and BackupPath agree with each other. WriteConfig and ReplaceConfig create any
 * missing folders first, while ReadConfig and RemoveConfig throw std::runtime_error when the file
 * is not there.
 */
#include "support/ConfigFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <stdexcept>

// QTemporaryDir creates its folder as it is built, and isValid is false if that failed; every path
// below would then point nowhere, so construction fails at once.
ConfigFolder::ConfigFolder() {
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string ConfigFolder::DataDir() const {
    return FDir.path().toStdString();
}

// Below the data folder the window joins the names with the system's separator.
QString ConfigFolder::SvcFolder() const {
    // Only the fixed suffix is converted, so on Windows the suffix has backslashes whatever
    // separators the temporary folder's part uses.
    return FDir.path() +
           QDir::toNativeSeparators(QStringLiteral("/Velmora/SyslogServer/Svc"));
}

QString ConfigFolder::ConfigPath() const {
    return SvcFolder() + QDir::separator() + QStringLiteral("svcConfig.json");
}

void ConfigFolder::WriteConfig(const QByteArray& ABytes) const {
    // mkpath also succeeds when the folders already exist, so repeated writes need no check first.
    if (!QDir().mkpath(SvcFolder()))
        throw std::runtime_error("cannot create the configuration folder");
    QFile file(ConfigPath());
    // Truncate rewrites an existing file in place rather than making a new one; a write shorter
    // than ABytes counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write the configuration file");
}

void ConfigFolder::ReplaceConfig(const QByteArray& ABytes) const {
    if (!QDir().mkpath(SvcFolder()))
        throw std::runtime_error("cannot create the configuration folder");
    // The temporary file lies in the same folder as the configuration file, so the rename stays on
    // one file system.
    const QString temporary = SvcFolder() + QStringLiteral("/.outside-save.tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ABytes) != ABytes.size() || !file.flush())
        throw std::runtime_error("cannot write the replacement file");
    file.close();
    // std::filesystem's rename replaces an existing file on Windows too, where rename() refuses.
    std::error_code error;
    // toStdU16String keeps non-ASCII characters of either path; the error_code overload reports
    // failure without throwing, and the failure is turned into the same runtime_error as the other
    // steps.
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(ConfigPath().toStdU16String()), error);
    if (error)
        throw std::runtime_error("cannot rename the replacement file");
}

void ConfigFolder::RemoveConfig() const {
    // QFile::remove also returns false for a missing file, so removing twice throws.
    if (!QFile::remove(ConfigPath()))
        throw std::runtime_error("cannot remove the configuration file");
}

QString ConfigFolder::BackupPath() const {
    return ConfigPath() + QStringLiteral(".bak");
}

QByteArray ConfigFolder::ReadConfig() const {
    QFile file(ConfigPath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the configuration file");
    return file.readAll();
}

bool ConfigFolder::ConfigExists() const {
    // False both for a missing path and for a folder with that name.
    return QFileInfo(ConfigPath()).isFile();
}

QByteArray FixtureBytes(const QString& AName) {
    // The build gives the data folder as a string literal, which the compiler joins with the
    // slash.
    QFile file(QStringLiteral(KORVEX_TEST_DATA_DIR "/") + AName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the fixture " + AName.toStdString());
    return file.readAll();
}
