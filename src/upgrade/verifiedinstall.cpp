/*
 * Runs as root to install an update package only after checking it again. InstallVerifiedPackage
 * checks its arguments and opens the user's file without following a link. It then makes a private
 * folder below the work parent with mkdtemp, copies the file there while hashing it, and hands
 * only that copy to apt-get through fork and execve. Its return values are the helper's exit
 * codes, which the user's process maps to install results. WorkFolder's destructor removes the
 * copy and its folder on every return after they exist.
 */
#include "verifiedinstall.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

bool parseSize(const std::string &text, unsigned long long &size)
{
    // Only decimal digits, at most 18 of them, so the value stays below 10^18 and cannot overflow;
    // an empty text or zero fails.
    if (text.empty() || text.size() > 18)
        return false;
    size = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + static_cast<unsigned long long>(c - '0');
    }
    return size > 0;
}

bool parseSha256(const std::string &hex, std::array<unsigned char, crypto_hash_sha256_BYTES> &digest)
{
    size_t length = 0;
    // The decoded length must also be 32 bytes, so 64 characters that do not decode fully are
    // refused.
    return hex.size() == 2 * digest.size() &&
           sodium_hex2bin(digest.data(), digest.size(), hex.c_str(), hex.size(), nullptr, &length, nullptr) == 0 &&
           length == digest.size();
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    // Loops because write may store fewer bytes than asked. An interrupted call is retried, and
    // zero written counts as failure, so the loop cannot spin.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The private copy and its folder go when the install is over, whatever its outcome.
struct WorkFolder
{
    std::string folder, file;
    // The file goes before the folder because rmdir fails on a folder that is not empty; an empty
    // field means that step never happened.
    ~WorkFolder()
    {
        if (!file.empty())
            ::unlink(file.c_str());
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }
};

enum class Copy
{
    Verified,
    Mismatch,
    Failed
};

// Copies at most size + 1 bytes of the source into the new file, hashing what it copies.
Copy copyAndVerify(int in, int out, unsigned long long size,
                   const std::array<unsigned char, crypto_hash_sha256_BYTES> &expected)
{
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buffer(64 * 1024);
    unsigned long long total = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Copy::Failed;
        if (got == 0)
            break;
        total += static_cast<unsigned long long>(got);
        // The read that goes past the signed size returns at once, so no byte beyond the size is
        // hashed or written.
        if (total > size)
            return Copy::Mismatch; // more bytes than were signed
        crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(got));
        if (!writeAll(out, buffer.data(), static_cast<size_t>(got)))
            return Copy::Failed;
    }
    // The copy is flushed before it is judged, so a write error that shows up late still counts as
    // Failed.
    if (::fsync(out) != 0)
        return Copy::Failed;
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    // A short file fails on the count; sodium_memcmp compares the digests in constant time.
    if (total != size || sodium_memcmp(digest.data(), expected.data(), digest.size()) != 0)
        return Copy::Mismatch;
    return Copy::Verified;
}

int runAptGet(const std::string &aptGet, const std::string &package)
{
    const pid_t child = ::fork();
    if (child < 0)
        return kInstallFailed;
    // The child uses _exit after a failed execve, so the parent's exit handlers and stdio buffers
    // are not run twice; its 127 becomes kInstallFailed like any other non-zero status.
    if (child == 0) {
        // An argument list and a fixed environment: nothing of the caller's reaches apt-get.
        char *const arguments[] = {const_cast<char *>("apt-get"), const_cast<char *>("install"),
                                   const_cast<char *>("-y"), const_cast<char *>(package.c_str()), nullptr};
        char *const environment[] = {const_cast<char *>("PATH=/usr/sbin:/usr/bin:/sbin:/bin"),
                                     const_cast<char *>("DEBIAN_FRONTEND=noninteractive"), nullptr};
        ::execve(aptGet.c_str(), arguments, environment);
        std::perror("apt-get");
        ::_exit(127);
    }
    int status = 0;
    // Retried on EINTR. A child killed by a signal is not WIFEXITED, so it counts as failed.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return kInstallFailed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kInstallDone : kInstallFailed;
}

} // namespace

int InstallVerifiedPackage(const std::string &source, const std::string &sizeText, const std::string &sha256Hex,
                           const VerifiedInstallPaths &paths)
{
    unsigned long long size = 0;
    std::array<unsigned char, crypto_hash_sha256_BYTES> expected{};
    // The source must be an absolute path; sodium_init is called here because this program does
    // not link the Qt side.
    if (sodium_init() < 0 || source.empty() || source.front() != '/' || !parseSize(sizeText, size) ||
        !parseSha256(sha256Hex, expected)) {
        std::fprintf(stderr, "merido-install-update: bad arguments\n");
        return kInstallBadArguments;
    }
    // The user's file is only read, through a descriptor that follows no link.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (in >= 0)
            ::close(in);
        std::fprintf(stderr, "merido-install-update: cannot read %s\n", source.c_str());
        return kInstallCannotCopy;
    }
    WorkFolder work;
    // mkdtemp fills in the XXXXXX of the pattern in place and creates the folder with mode 0700.
    std::string pattern = paths.workParent + "/merido-update-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        ::close(in);
        std::perror("merido-install-update: mkdtemp");
        return kInstallCannotCopy;
    }
    work.folder = pattern;
    const std::string copy = work.folder + "/update.deb";
    // O_EXCL with O_NOFOLLOW means the copy is always a new file, never something already at that
    // path.
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        std::perror("merido-install-update: create");
        return kInstallCannotCopy;
    }
    work.file = copy;
    const Copy copied = copyAndVerify(in, out, size, expected);
    ::close(in);
    // Both descriptors are closed before any return. A Mismatch is reported before a failed close,
    // which counts as a failed copy.
    const bool closed = ::close(out) == 0;
    if (copied == Copy::Mismatch) {
        std::fprintf(stderr, "merido-install-update: the package does not match its signed size and SHA-256\n");
        return kInstallVerificationFailed;
    }
    if (copied == Copy::Failed || !closed) {
        std::fprintf(stderr, "merido-install-update: cannot copy the package\n");
        return kInstallCannotCopy;
    }
    // apt-get gets the root-owned copy, never the source path.
    return runAptGet(paths.aptGet, copy);
}
