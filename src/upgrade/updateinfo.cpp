/*
 * Reads, writes and judges the signed update information file. ParseUpdateInfo splits the text at
 * its last SIGNATURE line and verifies the Ed25519 signature over every byte before that line with
 * libsodium; only then does it read the KEY=value fields. WriteUpdateInfo produces the same layout
 * from a release and a secret key, so the two must agree on field names and on the release date
 * format. IsAllowedUpdateAddress limits where the file may come from. IsNewerThanInstalled and
 * UpdateDateText deal with the installed date, which is kept in a different format from the
 * release date.
 */
#include "updateinfo.h"

#include <QHostAddress>
#include <QVersionNumber>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kSignatureKey = "SIGNATURE=";
const QString kReleaseDateFormat = u"yyyy-MM-dd"_s;
const QString kInstalledDateFormat = u"MM/dd/yyyy"_s;

// The function-local static makes only the first call initialise libsodium; later calls only check
// the stored result. A failure stops the program, since without libsodium no signature can be
// checked or made.
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not be initialised");
}

// Where the SIGNATURE line starts: at the beginning of the text or of a line; -1 when there is none.
qsizetype signatureLineStart(const QByteArray &text)
{
    // Text that starts with SIGNATURE= has an empty signed part.
    if (text.startsWith(kSignatureKey))
        return 0;
    // The last match wins, so a SIGNATURE line earlier in the text stays inside the signed part.
    // The newline before the match also stays in the signed part.
    const qsizetype at = text.lastIndexOf('\n' + kSignatureKey);
    return at < 0 ? -1 : at + 1;
}

bool signatureMatches(const QByteArray &signedPart, const QByteArray &signature, const QByteArray &publicKey)
{
    ensureSodium();
    // The sizes are checked first because the libsodium call reads fixed-length signature and key
    // buffers; a key of the wrong size simply fails to match.
    return signature.size() == crypto_sign_BYTES && publicKey.size() == kUpdatePublicKeySize &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(signedPart.constData()),
                                       quint64(signedPart.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

// Reads the signed "KEY=value" lines; false when a line or a required field is not as it should be.
bool readFields(const QByteArray &signedPart, const QUrl &infoAddress, UpdateInfo &info)
{
    QString file, size, sha256, date;
    // Lines are trimmed, so CRLF files read the same. A line without '=' or with an empty key
    // rejects the whole file. Unknown keys are ignored, a repeated key keeps its last value, and
    // each NOTE adds one line.
    for (const QByteArray &rawLine : signedPart.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            return false;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"NOTE")
            info.notes << value;
        else if (key == u"VERSION")
            info.version = value;
        else if (key == u"DATE")
            date = value;
        else if (key == u"FILE")
            file = value;
        else if (key == u"SIZE")
            size = value;
        else if (key == u"SHA256")
            sha256 = value;
    }
    bool sizeRead = false;
    info.size = size.toLongLong(&sizeRead);
    info.date = QDate::fromString(date, kReleaseDateFormat);
    info.sha256 = QByteArray::fromHex(sha256.toLatin1());
    info.packageAddress = infoAddress.resolved(QUrl(file));
    // The digest is checked as 64 characters and also by re-encoding it, because
    // QByteArray::fromHex skips characters that are not hex digits; comparing with the lowercased
    // text rejects any such character.
    return !info.version.isEmpty() && info.date.isValid() && !file.isEmpty() &&
           info.packageAddress.isValid() && sizeRead && info.size > 0 && sha256.size() == 64 &&
           info.sha256.size() == 32 && info.sha256.toHex() == sha256.toLower().toLatin1();
}

} // namespace

bool IsAllowedUpdateAddress(const QUrl &address)
{
    // An address without a host, such as a file: URL, is refused. For http, a host that is not an
    // IP address gives a null QHostAddress, which is not loopback, so only the name localhost
    // passes that way.
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = address.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

ParsedUpdateInfo ParseUpdateInfo(const QByteArray &text, const QUrl &infoAddress, const QByteArray &publicKey)
{
    ParsedUpdateInfo parsed;
    const qsizetype start = signatureLineStart(text);
    if (start < 0) {
        parsed.problem = ParsedUpdateInfo::Problem::Malformed;
        return parsed;
    }
    const QByteArray signedPart = text.left(start);
    const QByteArray signature = QByteArray::fromBase64(text.mid(start + kSignatureKey.size()).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // An absent or undecodable signature is Malformed and a wrong one BadSignature. Fields are
    // read only after the signature holds, so an unsigned file never fills info.
    if (signature.size() != crypto_sign_BYTES)
        parsed.problem = ParsedUpdateInfo::Problem::Malformed;
    else if (!signatureMatches(signedPart, signature, publicKey))
        parsed.problem = ParsedUpdateInfo::Problem::BadSignature;
    else if (!readFields(signedPart, infoAddress, parsed.info))
        parsed.problem = ParsedUpdateInfo::Problem::Malformed;
    return parsed;
}

QByteArray WriteUpdateInfo(const UpdateRelease &release, const QByteArray &secretKey)
{
    // The key size is only asserted, so callers must pass libsodium's 64-byte secret key.
    Q_ASSERT(secretKey.size() == kUpdateSecretKeySize);
    ensureSodium();
    // The leading # line is signed like the rest but skipped when the file is read.
    QString text = u"# 云票通升级信息\n"_s;
    text += u"VERSION="_s + release.version + u'\n';
    text += u"DATE="_s + release.date.toString(kReleaseDateFormat) + u'\n';
    text += u"FILE="_s + release.file + u'\n';
    text += u"SIZE="_s + QString::number(release.size) + u'\n';
    text += u"SHA256="_s + QString::fromLatin1(release.sha256.toHex()) + u'\n';
    for (const QString &note : release.notes)
        text += u"NOTE="_s + note + u'\n';
    const QByteArray signedPart = text.toUtf8();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(signedPart.constData()),
                         quint64(signedPart.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // The SIGNATURE line follows the signed bytes directly, which is exactly where ParseUpdateInfo
    // splits the text.
    return signedPart + kSignatureKey + signature.toBase64() + '\n';
}

QString ProgramVersion()
{
    // QStringLiteral needs MERIDO_VERSION to expand to a string literal.
    return QStringLiteral(MERIDO_VERSION);
}

// The checks run in order. An equal version text is never newer. An offer at or below the running
// program is refused when both versions parse: with 2.1 running, 2.0 dated later is refused. Next,
// a later date or an unreadable installed date means newer. On the same date only a higher parsed
// version is newer: 2.2 against an installed 2.1 of the same day is offered.
bool IsNewerThanInstalled(const UpdateInfo &info, const QString &installedDate, const QString &installedVersion,
                          const QString &programVersion)
{
    const QVersionNumber offered = QVersionNumber::fromString(info.version.trimmed());
    const QVersionNumber installedNumber = QVersionNumber::fromString(installedVersion.trimmed());
    if (!installedVersion.trimmed().isEmpty() && info.version.trimmed() == installedVersion.trimmed())
        return false;
    const QVersionNumber running = QVersionNumber::fromString(programVersion.trimmed());
    if (!offered.isNull() && !running.isNull() && offered <= running)
        return false;
    const QDate installed = QDate::fromString(installedDate.trimmed(), kInstalledDateFormat);
    if (!installed.isValid() || info.date > installed)
        return true;
    return info.date == installed && !installedNumber.isNull() && offered > installedNumber;
}

QString UpdateDateText(const QDate &date)
{
    // Writes the same MM/dd/yyyy form that IsNewerThanInstalled reads back.
    return date.toString(kInstalledDateFormat);
}
