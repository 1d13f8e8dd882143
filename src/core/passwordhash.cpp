#include "passwordhash.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

#include <iconv.h>

using namespace Qt::StringLiterals;

static void ensureSodium()
{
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
    return QString::fromLatin1(hashed);
}

bool IsLegacyDigest(const QString &storedDigest)
{
    static const QRegularExpression md5(u"^[0-9A-Fa-f]{32}$"_s);
    return md5.match(storedDigest.trimmed()).hasMatch();
}

// The earlier program hashed the password's code page 936 bytes; a character outside it became '?'.
static QByteArray toCodePage936(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    for (const uint codePoint : text.toUcs4()) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1).toUtf8();
        char buffer[8];
        char *inPtr = in.data();
        char *outPtr = buffer;
        size_t inLeft = in.size();
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            out += '?';
        else
            out.append(buffer, outPtr - buffer);
    }
    iconv_close(cd);
    return out;
}

static bool verifyLegacy(const QString &password, const QString &storedDigest)
{
    const QByteArray digest =
        QCryptographicHash::hash(toCodePage936(password), QCryptographicHash::Md5).toHex();
    const QByteArray stored = storedDigest.trimmed().toLower().toLatin1();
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
