#include "platform/FileReplace.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Sha256.h"

#include <atomic>
#include <random>

namespace {

constexpr char kWhat[] = "write file";

std::atomic<TReplaceStepHook> GStepHook{nullptr};

void Reached(TReplaceStep AStep) {
    if (const TReplaceStepHook hook = GStepHook.load())
        hook(AStep);
}

[[noreturn]] void Raise(const TReplaceFolder& AFolder, const std::string& APath, int AError) {
    throw EFileError(Format("Cannot %s \"%s\": %s", {kWhat, APath, AFolder.Reason(AError)}),
                     AError);
}

[[noreturn]] void RaiseNotRegular(const TReplaceFolder& AFolder, const std::string& APath) {
    (void)AFolder;
    throw EFileError(Format("Cannot %s \"%s\": not a regular file", {kWhat, APath}));
}

[[noreturn]] void RaiseChanged(const std::string& APath, bool AExpectedFile, bool AFileNow) {
    const char* what = !AFileNow        ? "removed the file after it was read"
                       : !AExpectedFile ? "created the file after none was found"
                                        : "changed the file after it was read";
    throw EFileChangedError(Format("Cannot write file \"%s\": another program %s; nothing was "
                                   "written, so that its change is not lost",
                                   {APath, what}));
}

std::array<uint8_t, 32> DigestOf(const TReplaceFolder& AFolder, TReplaceHandle& AFile,
                                  const std::string& APath) {
    std::array<uint8_t, 32> digest{};
    if (const int error = AFile.Digest(digest))
        Raise(AFolder, APath, error);
    return digest;
}

// Whether two open files hold the same bytes: the same file, or equal sizes and digests.
bool SameContent(TReplaceHandle& AOne, TReplaceHandle& AOther) {
    TFileIdentity one;
    TFileIdentity other;
    if (AOne.Identify(one) != 0 || AOther.Identify(other) != 0)
        return false;
    if (one.Device == other.Device && one.Inode == other.Inode)
        return true;
    if (one.Size != other.Size)
        return false;
    std::array<uint8_t, 32> oneDigest{};
    std::array<uint8_t, 32> otherDigest{};
    return AOne.Digest(oneDigest) == 0 && AOther.Digest(otherDigest) == 0 &&
           oneDigest == otherDigest;
}

// Keeps ACurrent, the file about to be replaced, as the next backup ".<name>.bak-XXXXXXXX": a
// hard link, or where the file system has none a copy written as the file itself is, complete
// before it gets that name. Returns the next backup, held open.
std::unique_ptr<TReplaceHandle> PrepareBackup(TReplaceFolder& AFolder, const std::string& AName,
                                              const std::string& APath,
                                              const std::string& ABackupPath,
                                              TReplaceHandle& ACurrent) {
    const std::string prefix = PendingBackupPrefix(AName);
    try {
        // The one thing in the way of the backup's rename after the file's: a folder at its name.
        TNameKind kind = TNameKind::Missing;
        bool writable = true;
        if (const int error = AFolder.Examine(AName + ".bak", kind, writable))
            Raise(AFolder, ABackupPath, error);
        if (kind == TNameKind::Folder)
            Raise(AFolder, ABackupPath, AFolder.IsADirectoryCode());
        std::string linked;
        bool noHardLinks = false;
        const int error = AFolder.LinkUnder(ACurrent, AName, prefix, linked, noHardLinks);
        if (error == 0) {
            int openError = 0;
            bool notRegular = false;
            std::unique_ptr<TReplaceHandle> pending =
                AFolder.OpenCurrent(linked, openError, notRegular);
            // Linked by name on some systems: it must be the file just examined.
            if (!pending || !AFolder.IsAt(ACurrent, linked)) {
                AFolder.Remove(linked);
                RaiseChanged(APath, true, true);
            }
            return pending;
        }
        if (!noHardLinks)
            Raise(AFolder, ABackupPath, error);

        std::string bytes;
        if (const int readError = ACurrent.ReadAll(bytes))
            Raise(AFolder, APath, readError);
        int createError = 0;
        std::unique_ptr<TReplaceHandle> copy =
            AFolder.CreateTemporary(AName + ".bak", {0600, &ACurrent}, createError);
        if (!copy)
            Raise(AFolder, ABackupPath, createError);
        int stepError = copy->Write(bytes);
        if (stepError == 0)
            stepError = copy->Flush();
        if (stepError == 0)
            stepError = AFolder.NameTemporary(*copy, AName + ".bak");
        if (stepError != 0)
            Raise(AFolder, ABackupPath, stepError);
        // Under its next backup's name only when complete, so that one of that name is always
        // a whole version.
        for (int attempt = 0;; ++attempt) {
            const std::string pendingName = prefix + RandomTemporarySuffix();
            bool exists = false;
            stepError = AFolder.RenameOver(copy->Name(), pendingName, false, false, exists);
            if (stepError == 0) {
                int openError = 0;
                bool notRegular = false;
                std::unique_ptr<TReplaceHandle> pending =
                    AFolder.OpenCurrent(pendingName, openError, notRegular);
                copy->Keep();
                if (!pending) {
                    AFolder.Remove(pendingName);
                    Raise(AFolder, ABackupPath, openError);
                }
                return pending;
            }
            if (!exists || attempt == 100)
                Raise(AFolder, ABackupPath, stepError);
        }
    } catch (const EFileChangedError&) {
        throw;
    } catch (const EFileError& error) {
        throw EFileError(Format("Cannot write file \"%s\": its previous version could not be kept "
                                "as \"%s\" (%s); the file was left unchanged",
                                {APath, ABackupPath, error.what()}),
                         error.ErrorCode());
    }
}

// A name that is removed when it goes out of scope unless it was cleared.
struct TNameRemover {
    explicit TNameRemover(TReplaceFolder& AFolder) : Folder(AFolder) {}
    TReplaceFolder& Folder;
    std::string Name;
    TNameRemover(const TNameRemover&) = delete;
    TNameRemover& operator=(const TNameRemover&) = delete;
    ~TNameRemover() {
        if (!Name.empty())
            Folder.Remove(Name); // clean-up after a failure: its error is the one raised
    }
};

} // namespace

std::string RandomTemporarySuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix += kChars[generator() % (sizeof kChars - 1)];
    return suffix;
}

bool HasSuffixAfter(std::string_view ACandidate, std::string_view APrefix) {
    return ACandidate.size() == APrefix.size() + TemporarySuffixLength &&
           ACandidate.starts_with(APrefix);
}

void SetReplaceStepHook(TReplaceStepHook AHook) noexcept {
    GStepHook.store(AHook);
}

bool IsExpectedVersion(bool AExists, TFileIdentity ANow, const TFileIdentity& AExpected,
                       const std::function<std::array<uint8_t, 32>()>& ADigest) {
    if (!AExists || !AExpected.Exists)
        return AExists == AExpected.Exists;
    ANow.Sha256 = AExpected.Sha256;
    if (ANow != AExpected)
        return false;
    ANow.Sha256 = ADigest();
    return ANow == AExpected;
}

void PutRightAfterKilledReplace(TReplaceFolder& AFolder, const std::string& AName) noexcept {
    try {
        const std::string temporaries = TemporaryPrefix(AName);
        for (const std::string& name : AFolder.NamesStartingWith(temporaries)) {
            if (HasSuffixAfter(name, temporaries) && AFolder.OpenUnheld(name) != nullptr)
                AFolder.Remove(name);
        }
        const std::string pendings = PendingBackupPrefix(AName);
        for (const std::string& name : AFolder.NamesStartingWith(pendings)) {
            if (!HasSuffixAfter(name, pendings))
                continue;
            std::unique_ptr<TReplaceHandle> pending = AFolder.OpenUnheld(name);
            if (!pending)
                continue;
            int error = 0;
            bool notRegular = false;
            std::unique_ptr<TReplaceHandle> file = AFolder.OpenCurrent(AName, error, notRegular);
            // Killed before the new file took the name: the file is still the version the next
            // backup holds, and the backup of the version before it stays.
            const bool replaced = !file || !SameContent(*pending, *file);
            file.reset();
            pending->Release();
            if (!replaced) {
                AFolder.Remove(name);
                continue;
            }
            bool exists = false;
            if (AFolder.RenameOver(name, AName + ".bak", true, false, exists) == 0)
                AFolder.Flush();
        }
    } catch (...) {
        // Only housekeeping (see the header): the read or write asked for goes on regardless.
    }
}

TFileIdentity ReplaceFileIn(TReplaceFolder& AFolder, const std::string& AName,
                            const std::string& APath, const std::string& ABackupPath,
                            std::string_view ABytes, const TReplaceOptions& AOptions) {
    if (AName.empty() || AName == "." || AName == "..")
        Raise(AFolder, APath, AFolder.IsADirectoryCode());

    // What stands at the name now, without following a link put there.
    TNameKind kind = TNameKind::Missing;
    bool writable = true;
    if (const int error = AFolder.Examine(AName, kind, writable))
        Raise(AFolder, APath, error);
    if (kind == TNameKind::Folder)
        Raise(AFolder, APath, AFolder.IsADirectoryCode());
    // A named pipe, socket or device is not ours to replace with a regular file, nor is a link:
    // its owner and mode are not what the new file may take on.
    if (kind == TNameKind::Other)
        RaiseNotRegular(AFolder, APath);
    // The rename needs only the folder's permission; a file that its owner made read-only must
    // stay as it is, as it would if it were overwritten in place.
    if (kind == TNameKind::File && !writable)
        Raise(AFolder, APath, AFolder.AccessDeniedCode());

    PutRightAfterKilledReplace(AFolder, AName);

    // The file whose attributes the new one takes on: the file at the name, held from here.
    std::unique_ptr<TReplaceHandle> old;
    if (kind == TNameKind::File && AOptions.KeepAttributes) {
        int error = 0;
        bool notRegular = false;
        old = AFolder.OpenCurrent(AName, error, notRegular);
        if (notRegular)
            RaiseNotRegular(AFolder, APath);
        if (error != 0)
            Raise(AFolder, APath, error);
    }
    int createError = 0;
    const std::unique_ptr<TReplaceHandle> file =
        AFolder.CreateTemporary(AName, {AOptions.NewFileMode, old.get()}, createError);
    if (!file)
        Raise(AFolder, APath, createError);
    if (const int error = file->Write(ABytes))
        Raise(AFolder, APath, error);
    if (const int error = file->Flush())
        Raise(AFolder, APath, error);
    TFileIdentity written;
    if (const int error = file->Identify(written))
        Raise(AFolder, APath, error);
    written.Sha256 = Sha256(ABytes);
    if (const int error = AFolder.NameTemporary(*file, AName))
        Raise(AFolder, APath, error);
    Reached(TReplaceStep::TemporaryWritten);

    // Just before the rename, the file itself: still the version expected? Examined through
    // the same folder as the rename, so it is the file that is about to be replaced.
    bool fileNow = kind == TNameKind::File;
    std::unique_ptr<TReplaceHandle> pendingBackup;
    // A write that fails before the new file is in place leaves the backup as it was.
    TNameRemover pendingRemover(AFolder);
    if (AOptions.Expected || AOptions.KeepBackup) {
        int error = 0;
        bool notRegular = false;
        const std::unique_ptr<TReplaceHandle> current =
            AFolder.OpenCurrent(AName, error, notRegular);
        if (notRegular)
            RaiseNotRegular(AFolder, APath); // a link put there since the path was walked
        if (error != 0)
            Raise(AFolder, APath, error);
        fileNow = current != nullptr;
        if (AOptions.Expected) {
            TFileIdentity now;
            if (current) {
                if (const int identifyError = current->Identify(now))
                    Raise(AFolder, APath, identifyError);
            }
            if (!IsExpectedVersion(fileNow, now, *AOptions.Expected,
                                   [&] { return DigestOf(AFolder, *current, APath); }))
                RaiseChanged(APath, AOptions.Expected->Exists, fileNow);
        }
        if (AOptions.KeepBackup && current) {
            pendingBackup = PrepareBackup(AFolder, AName, APath, ABackupPath, *current);
            pendingRemover.Name = pendingBackup->Name();
            Reached(TReplaceStep::BackupPrepared);
        }
    }

    file->Release();
    if (old)
        old->Release();
    if (pendingBackup)
        pendingBackup->Release();
    // Where no file was expected, one that appeared since is not overwritten.
    const bool mayReplace = !AOptions.Expected || AOptions.Expected->Exists || fileNow;
    bool exists = false;
    if (const int error = AFolder.RenameOver(file->Name(), AName, mayReplace,
                                             fileNow && AOptions.KeepAttributes, exists)) {
        if (exists && !mayReplace)
            RaiseChanged(APath, false, true);
        Raise(AFolder, APath, error);
    }
    file->Keep();
    Reached(TReplaceStep::Replaced);
    // Whoever may write the folder may swap the temporary name for a file of their own between
    // its link and the rename; then that file is what now stands at the name.
    if (!AFolder.IsAt(*file, AName))
        throw EFileError(Format("Cannot write file \"%s\": another user put a file of their own in "
                                "its place while it was written; check its content and owner, "
                                "then save again",
                                {APath}));

    // The backup changes only now that the new file is in place. Where even this rename fails,
    // the next backup stays under its own name, no longer held, and the next write or read of
    // the file puts it in place (PutRightAfterKilledReplace): the new file is in place already,
    // so this is no failure of the write.
    if (pendingBackup) {
        bool backupExists = false;
        if (AFolder.RenameOver(pendingBackup->Name(), AName + ".bak", true, false,
                               backupExists) == 0)
            Reached(TReplaceStep::BackupKept);
        pendingRemover.Name.clear();
    }

    if (const int error = AFolder.Flush())
        throw EFolderFlushError(Format("Cannot write file \"%s\": the new content is in place, but "
                                       "its folder could not be flushed to disk (%s), so it may be "
                                       "lost if the system stops now",
                                       {APath, AFolder.Reason(error)}),
                                error, written);
    return written;
}
