/*
 * Builds the user-facing texts for changes another program makes to the configuration file: the
 * questions asked before a save or before showing the previous version, and the notices shown
 * after a reload or a failed one. Each notice is a TNoticeText pair: a short line that names only
 * the file, and a longer text that names the whole path and says what the window did. Every text
 * is built with Format and converted from std::string to QString through Text.
 * DropUnknownKeysQuestion lists at most CNamedKeys names per kind of loss.
 */
#include "ui/DiskChangeTexts.h"

#include "config/LoadErrorMessage.h"
#include "platform/Format.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The most names Names spells out before it gives a count of the rest.
constexpr size_t CNamedKeys = 5;

QString Text(const std::string& AText) {
    return QString::fromStdString(AText);
}

// The file's own name: the notice line is short, its tooltip names the whole path.
std::string FileName(const std::string& APath) {
    // Only the last path component; for example, a path ending in a folder and then "server.conf"
    // gives "server.conf".
    return QFileInfo(QString::fromStdString(APath)).fileName().toStdString();
}

} // namespace

QString ReplaceChangedFileQuestion(const std::string& APath, TDiskChange AChange) {
    switch (AChange) {
    case TDiskChange::Removed:
        return Text(Format("%s was removed by another program after it was opened. Write it "
                           "again with the window's configuration?",
                           {APath}));
    case TDiskChange::Created:
        return Text(Format("%s was created by another program after the window opened without "
                           "it. Replace it with the window's configuration?",
                           {APath}));
    // Changed leaves the switch, and so does any value the cases do not list, so both get the
    // "changed" question below.
    case TDiskChange::Changed:
        break;
    }
    return Text(Format("%s was changed by another program after it was opened. Replace it with "
                       "the window's configuration?",
                       {APath}));
}

namespace {

// The first names, and how many more there are.
std::string Names(const std::vector<std::string>& ANames, size_t ACount) {
    // The count can exceed the names given, so the smaller of the three wins. With three names, a
    // count of ten and a limit of five, named is 3, which gives "a, b, c and 7 more".
    const size_t named = std::min({ANames.size(), ACount, CNamedKeys});
    std::string names;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0)
            names += ", ";
        names += ANames[i];
    }
    // Nothing is added when every counted name was printed; for example, two names with a count of
    // two give "a, b".
    if (ACount > named)
        names += Format(" and %u more", {ACount - named});
    return names;
}

} // namespace

QString DropUnknownKeysQuestion(const TSaveLosses& ALosses) {
    std::string text;
    // Each kind of loss adds one sentence only when it has entries. With no losses at all, the
    // text is just "Save anyway?".
    if (ALosses.UnknownKeyCount > 0)
        text += Format("The file holds settings this editor does not know: %s. Saving removes "
                       "them. ",
                       {Names(ALosses.UnknownKeys, ALosses.UnknownKeyCount)});
    if (ALosses.DuplicateKeyCount > 0)
        text += Format("The file names settings more than once: %s. Saving keeps only the first "
                       "of each, the one the editor shows. ",
                       {Names(ALosses.DuplicateKeys, ALosses.DuplicateKeyCount)});
    // The list has no separate count, so its size serves as the count, and only the five-name
    // limit can shorten it.
    if (!ALosses.ChangedValues.empty())
        text += Format("Saving writes values as the editor read them: %s. ",
                       {Names(ALosses.ChangedValues, ALosses.ChangedValues.size())});
    return Text(text + "Save anyway?");
}

QString WindowTime(const QDateTime& AMoment) {
    const QDateTime local = AMoment.toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm:ss"));
    // A moment from today shows only its time, such as "14:05:09". Any other day puts its date in
    // front of the time.
    if (local.date() == QDate::currentDate())
        return time;
    return local.toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

// The extra warning sentence is added only when the window holds unsaved changes; otherwise the
// placeholder gets an empty string.
QString ShowPreviousVersionQuestion(const std::string& APath, const QString& ASavedAt,
                                    bool AUnsavedChanges) {
    return Text(Format("Show the previous version, saved at %s (%s), in the window? The file "
                       "stays as it is until you save.%s",
                       {ASavedAt.toStdString(), APath,
                        std::string(AUnsavedChanges ? " Your unsaved changes are discarded." : "")}));
}

// Unlike the other notices, the short line does not name the file, and the longer text gives the
// whole path.
TNoticeText PreviousVersionNotice(const std::string& APath, const QString& ASavedAt) {
    return {Text(Format("Showing the previous version saved at %s; Save makes it current",
                        {ASavedAt.toStdString()})),
            Text(Format("%s, the version the last Save replaced, is shown as unsaved changes. "
                        "Save makes it current and keeps the file it replaces as the new backup, "
                        "so that this can be undone the same way; Exit without saving leaves the "
                        "file as it is.",
                        {APath}))};
}

TNoticeText ReloadedNotice(const std::string& APath, const QString& ATime) {
    return {Text(Format("Reloaded at %s: %s was changed by another program",
                        {ATime.toStdString(), FileName(APath)})),
            Text(Format("%s was changed by another program and has been read again: the window "
                        "shows what the collector will read.",
                        {APath}))};
}

TNoticeText NotReloadedNotice(const std::string& APath, const QString& ATime,
                              const std::string& AError) {
    // One line: a reason that quotes the file may hold line breaks.
    const QString reason = Text(LoadErrorReason(APath, AError)).simplified();
    return {Text(Format("Not reloaded at %s: %s was changed but cannot be read: ",
                        {ATime.toStdString(), FileName(APath)})) +
                reason,
            Text(Format("%s\nThe window still shows what it held before; it reads the file again "
                        "when the file next changes. Save asks before replacing it.",
                        {AError}))};
}

// The window's configuration stays as it was; only the notice reports the removal.
TNoticeText RemovedNotice(const std::string& APath, const QString& ATime) {
    return {Text(Format("At %s another program removed %s; the window keeps its configuration",
                        {ATime.toStdString(), FileName(APath)})),
            Text(Format("%s was removed by another program. The window still shows what it "
                        "held; Save asks before writing it again.",
                        {APath}))};
}

// Used when the window holds unsaved changes, so the file was not read again, unlike
// ReloadedNotice.
TNoticeText ChangedWhileEditingNotice(const std::string& APath, const QString& ATime) {
    return {Text(Format("At %s another program changed %s; Save asks before replacing it",
                        {ATime.toStdString(), FileName(APath)})),
            Text(Format("%s was changed by another program while the window holds unsaved "
                        "changes, so it was not read again. Save asks whether to replace it with "
                        "the window's configuration; Exit without saving keeps the other "
                        "program's version.",
                        {APath}))};
}
