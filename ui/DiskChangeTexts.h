#pragma once

// What the main window asks and tells when the configuration file on disk is no longer the one
// it shows, or holds settings it does not know.

#include "ui/NoticeText.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// How the file on disk differs from the version the window read or last saved.
enum class TDiskChange { Changed, Removed, Created };

// The Yes/No question before a Save would replace (or write again) what another program did.
QString ReplaceChangedFileQuestion(const std::string& APath, TDiskChange AChange);

// The Yes/No question before a Save would drop settings the editor does not read: AKeys are the
// first names kept, ACount how many there are in all.
QString DropUnknownKeysQuestion(const std::vector<std::string>& AKeys, size_t ACount);

// After the window read the file again because another program changed it.
TNoticeText ReloadedNotice(const std::string& APath, const QString& ATime);
// The file changed but could not be read again (AReason: why); the window kept what it showed.
TNoticeText NotReloadedNotice(const std::string& APath, const QString& ATime,
                              const std::string& AReason);
// The file was removed; the window kept what it showed.
TNoticeText RemovedNotice(const std::string& APath, const QString& ATime);
// The file changed while the window holds unsaved changes, so it was not read again.
TNoticeText ChangedWhileEditingNotice(const std::string& APath, const QString& ATime);
