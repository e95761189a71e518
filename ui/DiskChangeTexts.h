#pragma once

// What the main window asks and tells when the configuration file on disk is no longer the one
// it shows, or holds settings it does not know.

#include "ui/NoticeText.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// How the file on disk differs from the version the window read or last saved.
enum class TDiskChange { Changed, Removed, Created };

// The Yes/No question before a Save would replace (or write again) what another program did.
QString ReplaceChangedFileQuestion(const std::string& APath, TDiskChange AChange);

// What the first Save of a file would change in it besides the user's own changes.
struct TSaveLosses {
    // Keys the editor does not read: the first names kept, and how many there are in all.
    std::vector<std::string> UnknownKeys;
    size_t UnknownKeyCount = 0;
    // Keys named twice, of which only the first is read; the same way.
    std::vector<std::string> DuplicateKeys;
    size_t DuplicateKeyCount = 0;
    // Values the file's rules read as others, "listeners[0].udpPort 65536 to 0".
    std::vector<std::string> ChangedValues;

    bool Empty() const noexcept {
        return UnknownKeyCount == 0 && DuplicateKeyCount == 0 && ChangedValues.empty();
    }
};

// The Yes/No question before a Save would drop settings the editor does not read, or the later
// ones of a name given twice, or write values as the editor read them.
QString DropUnknownKeysQuestion(const TSaveLosses& ALosses);

// A moment as the window names it: the time of day, with the date before it when that is not
// today.
QString WindowTime(const QDateTime& AMoment);

// Before the window shows the backup APath (saved at ASavedAt) in place of what it shows;
// AUnsavedChanges: the window holds changes that this discards.
QString ShowPreviousVersionQuestion(const std::string& APath, const QString& ASavedAt,
                                    bool AUnsavedChanges);
// The window shows the backup APath as unsaved changes.
TNoticeText PreviousVersionNotice(const std::string& APath, const QString& ASavedAt);

// After the window read the file again because another program changed it.
TNoticeText ReloadedNotice(const std::string& APath, const QString& ATime);
// The file changed but could not be read again (AError: the error's message, which says why);
// the window kept what it showed. The line says why in short, the tooltip gives the whole message.
TNoticeText NotReloadedNotice(const std::string& APath, const QString& ATime,
                              const std::string& AError);
// The file was removed; the window kept what it showed.
TNoticeText RemovedNotice(const std::string& APath, const QString& ATime);
// The file changed while the window holds unsaved changes, so it was not read again.
TNoticeText ChangedWhileEditingNotice(const std::string& APath, const QString& ATime);
