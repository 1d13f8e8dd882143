#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

// The update information file: UTF-8 "KEY=value" lines that name the newest release and its package,
// closed by a SIGNATURE line whose Ed25519 signature covers every byte before it
// (docs/online-upgrade.md). Because the signed text holds the package's size and SHA-256, a package
// whose bytes match them is the one the maker signed.
struct UpdateInfo
{
    QString version;
    QDate date;          // release date; newer than the installed date means "offer it"
    QUrl packageAddress; // FILE, resolved against the information file's own address
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
    QStringList notes; // what is new, one NOTE line each
};

// The fields a release writes; the signing tool and the tests build information files from them.
struct UpdateRelease
{
    QString version;
    QDate date;
    QString file; // the package's name beside the information file, or a full https:// address
    qint64 size = 0;
    QByteArray sha256;
    QStringList notes;
};

// Ed25519 keys as libsodium makes them.
constexpr int kUpdatePublicKeySize = 32;
constexpr int kUpdateSecretKeySize = 64;

// Only https://, or plain http:// to this computer (127.0.0.1, ::1, localhost) for tests; anything
// else could be changed on the way without TLS.
bool IsAllowedUpdateAddress(const QUrl &address);

struct ParsedUpdateInfo
{
    enum class Problem
    {
        None,
        Malformed,   // not an information file: a missing or unreadable field or signature
        BadSignature // well formed, but not signed with the key the program trusts
    };
    Problem problem = Problem::None;
    UpdateInfo info;
};

// Checks the signature with the public key before it reads any field.
ParsedUpdateInfo ParseUpdateInfo(const QByteArray &text, const QUrl &infoAddress,
                                 const QByteArray &publicKey);

// The signed information file of a release.
QByteArray WriteUpdateInfo(const UpdateRelease &release, const QByteArray &secretKey);

// The version this program was built as (the project's version).
QString ProgramVersion();

// The installed release is known by its own signed date (kept as MM/DD/YYYY; an unreadable one
// counts as older than any release) and version. A release is newer when its date is later, or on
// the same day when its version is higher (a fix released the day of the release it fixes); the
// installed version itself is never offered again, nor a version that is not above the program's own
// (a new home would otherwise be offered the release it runs, and an older release dated later would
// be downloaded and refused as a downgrade at every check).
bool IsNewerThanInstalled(const UpdateInfo &info, const QString &installedDate,
                          const QString &installedVersion = QString(),
                          const QString &programVersion = ProgramVersion());
QString UpdateDateText(const QDate &date);
