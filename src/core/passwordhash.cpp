/*
 * Hashes new passwords with libsodium's password-hash strings and checks a password against either
 * that form or a legacy MD5 hex digest. VerifyPassword chooses the path from the digest's shape;
 * both entry points call ensureSodium before any libsodium call.
 */
#include "passwordhash.h"

#include "chinesetext.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

using namespace Qt::StringLiterals;

static void ensureSodium()
{
    // The static runs sodium_init once; a failure stops the program through qFatal.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not be initialised");
}

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    // Interactive limits: a login should answer within a fraction of a second.
    if (crypto_pwhash_str(hashed, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        qFatal("out of memory while hashing a password");
    // The hash string is NUL-terminated text, so fromLatin1 reads it up to the terminator.
    return QString::fromLatin1(hashed);
}

bool IsLegacyDigest(const QString &storedDigest)
{
    static const QRegularExpression md5(u"^[0-9A-Fa-f]{32}$"_s);
    return md5.match(storedDigest.trimmed()).hasMatch();
}

// The earlier program hashed the password's code page 936 bytes.
static bool verifyLegacy(const QString &password, const QString &storedDigest)
{
    const QByteArray digest =
        QCryptographicHash::hash(ToCodePage936(password), QCryptographicHash::Md5).toHex();
    const QByteArray stored = storedDigest.trimmed().toLower().toLatin1();
    // Both sides hold 32 characters: the stored one matched 32 hex digits, and toHex of an MD5
    // writes 32 lower-case ones; toLower lets upper-case stored digests match.
    return sodium_memcmp(digest.constData(), stored.constData(), 32) == 0;
}

bool VerifyPassword(const QString &password, const QString &storedDigest)
{
    ensureSodium();
    if (IsLegacyDigest(storedDigest))
        return verifyLegacy(password, storedDigest);
    const QByteArray stored = storedDigest.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), bytes.size()) == 0;
}
