// Makes the signed update information file of a release (docs/online-upgrade.md).
//
//   sign_update keygen SECRET_KEY_FILE
//       makes a new Ed25519 key pair, writes the secret key to the file (readable by its owner only,
//       never overwritten) and prints the public key for BuiltInUpdatePublicKey().
//   sign_update sign SECRET_KEY_FILE PACKAGE VERSION DATE [NOTES_FILE]
//       prints the information file for the package (DATE as yyyy-MM-dd, one note per line of
//       NOTES_FILE); the package is expected beside the information file on the server.
#include "upgrade/updateinfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Prints the message with the tool's prefix on stderr and returns exit status 1, so each failure
// path can simply return fail(...).
int fail(const char *text)
{
    std::fprintf(stderr, "sign_update: %s\n", text);
    return 1;
}

// Returns exit status 2, which keeps a malformed command line apart from an operation that failed
// with status 1.
int usage()
{
    std::fprintf(stderr, "usage: sign_update keygen SECRET_KEY_FILE\n"
                         "       sign_update sign SECRET_KEY_FILE PACKAGE VERSION YYYY-MM-DD [NOTES_FILE]\n");
    return 2;
}

// Derives the public key from the secret key alone, since a libsodium Ed25519 secret key carries
// its public half; the caller must pass exactly kUpdateSecretKeySize bytes.
QByteArray publicKeyOf(const QByteArray &secretKey)
{
    QByteArray publicKey(kUpdatePublicKeySize, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(publicKey.data()),
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return publicKey;
}

int keygen(const QString &secretFile)
{
    QFile file(secretFile);
    // NewOnly makes the open fail if the file already exists, so an existing key is never
    // overwritten; the owner-only permissions apply when the file is created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail("the secret key file exists already or cannot be made");
    QByteArray publicKey(kUpdatePublicKeySize, '\0');
    QByteArray secretKey(kUpdateSecretKeySize, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    // Stored as base64 with a trailing newline; sign trims the contents before decoding.
    if (file.write(secretKey.toBase64() + '\n') < 0 || !file.flush())
        return fail("the secret key could not be written");
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    std::printf("%s\n", publicKey.toBase64().constData());
    return 0;
}

int sign(const QStringList &arguments)
{
    QFile secretFile(arguments.at(2));
    if (!secretFile.open(QIODevice::ReadOnly))
        return fail("the secret key file cannot be read");
    // Trimming removes the newline that keygen wrote, and the size check rejects any file that
    // does not decode to exactly one secret key.
    QByteArray secretKey = QByteArray::fromBase64(secretFile.readAll().trimmed());
    if (secretKey.size() != kUpdateSecretKeySize)
        return fail("the secret key file does not hold an Ed25519 secret key");

    QFile package(arguments.at(3));
    if (!package.open(QIODevice::ReadOnly))
        return fail("the package cannot be read");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the whole package through the device, so it is hashed without being loaded into a
    // single buffer.
    hash.addData(&package);

    UpdateRelease release;
    release.version = arguments.at(4);
    release.date = QDate::fromString(arguments.at(5), u"yyyy-MM-dd"_s);
    release.file = QFileInfo(package).fileName();
    release.size = package.size();
    release.sha256 = hash.result();
    // QDate::fromString returns an invalid date for any text that does not match yyyy-MM-dd.
    if (release.version.isEmpty() || !release.date.isValid())
        return fail("give the version and the date as YYYY-MM-DD");
    // NOTES_FILE is the optional seventh argument, at index 6.
    if (arguments.size() > 6) {
        QFile notes(arguments.at(6));
        if (!notes.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail("the notes file cannot be read");
        // Blank lines are skipped, and each kept line is trimmed before it becomes one note.
        for (const QString &line : QString::fromUtf8(notes.readAll()).split(u'\n'))
            if (!line.trimmed().isEmpty())
                release.notes << line.trimmed();
    }
    const QByteArray info = WriteUpdateInfo(release, secretKey);
    // Goes to stderr so that stdout carries only the information file and can be redirected
    // straight into it.
    std::fprintf(stderr, "signed with the key whose public half is %s\n",
                 publicKeyOf(secretKey).toBase64().constData());
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    std::fwrite(info.constData(), 1, size_t(info.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // libsodium must be initialised before keygen or sign call any of its functions.
    if (sodium_init() < 0)
        return fail("libsodium could not be initialised");
    const QStringList arguments = QCoreApplication::arguments();
    // The argument list includes the program name at index 0, so keygen takes exactly 3 entries
    // and sign takes 6, or 7 with a notes file.
    if (arguments.size() == 3 && arguments.at(1) == u"keygen")
        return keygen(arguments.at(2));
    if (arguments.size() >= 6 && arguments.size() <= 7 && arguments.at(1) == u"sign")
        return sign(arguments);
    return usage();
}
