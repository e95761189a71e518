/*
 * Manages POSIX file descriptors and reads or writes files through them, reporting failures as
 * errno codes or outcomes instead of raising. TUniqueFd closes its one descriptor on destruction
 * or reassignment. WriteAll and ReadAll loop until a whole buffer or a whole file has passed,
 * retrying after EINTR. ReadSmallFile opens a name relative to a folder descriptor, checks it is a
 * regular file, and reads it through ReadAll under a size cap. IdentityOf combines fstat data with
 * the SHA-256 of the bytes.
 */
#include "platform/FileDescriptorPosix.h"

#include "platform/Sha256.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& AOther) noexcept {
    // Without this check, self-assignment would close the descriptor it is about to keep.
    if (this != &AOther) {
        Close();
        FFd = AOther.FFd;
        AOther.FFd = -1;
    }
    return *this;
}

TUniqueFd::~TUniqueFd() {
    Close();
}

bool TUniqueFd::Close() noexcept {
    if (FFd < 0)
        return true;
    // On Linux the descriptor is released even when close fails, so it is never retried.
    const int result = ::close(FFd);
    FFd = -1;
    return result == 0;
}

int WriteAll(int AFd, std::string_view ABytes) noexcept {
    while (!ABytes.empty()) {
        const ssize_t written = ::write(AFd, ABytes.data(), ABytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A short write drops only the bytes written, so the next pass writes the rest.
        ABytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int ReadAll(int AFd, uint64_t ASize, uint64_t AMaxSize, std::string& AOut) {
    // A file already over the cap is refused before any buffer is allocated.
    if (ASize > AMaxSize)
        return EFBIG;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(ASize));
    bytes.resize(static_cast<size_t>(ASize));
    size_t filled = 0;
    for (;;) {
        ssize_t count = 0;
        if (filled < bytes.size()) {
            count = ::read(AFd, bytes.data() + filled, bytes.size() - filled);
            if (count > 0)
                filled += static_cast<size_t>(count);
        } else {
            // The buffer is full: almost always the end of the file, which a small read shows
            // without growing the buffer; only a file that grew since fstat gets appended to.
            char more[16384];
            count = ::read(AFd, more, sizeof more);
            if (count > 0) {
                // Example: with AMaxSize 100 and 100 bytes filled, a read of 5 more gives 105 >
                // 100, so EFBIG.
                if (filled + static_cast<uint64_t>(count) > AMaxSize)
                    return EFBIG;
                bytes.append(more, static_cast<size_t>(count));
                filled = bytes.size();
            }
        }
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Zero bytes is end of file, whether reached inside the fstat-sized buffer or in the spare
        // read.
        if (count == 0)
            break;
    }
    bytes.resize(filled); // the file shrank since fstat
    AOut = std::move(bytes);
    return 0;
}

TFileIdentity IdentityOf(const struct stat& AInfo, std::string_view ABytes) {
    TFileIdentity identity;
    identity.Exists = true;
    identity.Device = static_cast<uint64_t>(AInfo.st_dev);
    identity.Inode = static_cast<uint64_t>(AInfo.st_ino);
    identity.Size = static_cast<uint64_t>(AInfo.st_size);
    identity.ModifiedSeconds = static_cast<int64_t>(AInfo.st_mtim.tv_sec);
    identity.ModifiedNanoseconds = static_cast<int64_t>(AInfo.st_mtim.tv_nsec);
    identity.Sha256 = Sha256(ABytes);
    return identity;
}

TReadResult ReadSmallFile(int ADirFd, const std::string& AName, std::size_t AMaxSize,
                          TLastLink ALastLink) {
    TReadResult result;
    // O_NONBLOCK keeps a pipe from blocking the open. O_NOFOLLOW makes a final symbolic link fail
    // the open, which lands in Refused below.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                      (ALastLink == TLastLink::Refuse ? O_NOFOLLOW : 0);
    int fd = -1;
    do
        fd = ::openat(ADirFd, AName.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Lack of descriptors or memory is kept apart as Unavailable; any other errno, ELOOP from
        // O_NOFOLLOW included, is Refused.
        switch (errno) {
        case ENOENT:
            result.Outcome = TReadOutcome::Missing;
            break;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            result.Outcome = TReadOutcome::Unavailable;
            break;
        default:
            result.Outcome = TReadOutcome::Refused;
            break;
        }
        return result;
    }
    // From here the descriptor is closed on every return path.
    const TUniqueFd file(fd);

    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ReadAll(file.Get(), static_cast<uint64_t>(info.st_size), AMaxSize, result.Content) != 0) {
        // A refusal never carries bytes, so partial content is dropped.
        result.Content.clear();
        result.Outcome = TReadOutcome::Refused;
        return result;
    }
    result.Outcome = TReadOutcome::Read;
    return result;
}
