#pragma once

#include <QUrl>

#include <functional>

class QIODevice;

// Called while a transfer runs, with the bytes received and the total (-1 while unknown), several
// times a second even when the server sends nothing; false stops the transfer.
using TransferProgress = std::function<bool(qint64 received, qint64 total)>;

enum class GetStatus
{
    Ok,
    NotFound,        // the server answered without the file
    HostUnreachable, // no answer: refused, unknown host, no network
    ConnectionLost,  // the connection broke or stalled before the whole file came
    SecureConnectionFailed,
    InsecureRedirect, // the server sent us to an address that IsAllowedUpdateAddress refuses
    TooLarge,         // more bytes than the limit
    WriteFailed,
    Cancelled
};

// Fetches the address into the sink with Qt's network access, waiting in a local event loop, so
// the windows stay painted and a cancel button works. Stops at more than `limit` bytes.
GetStatus HttpGet(const QUrl &address, QIODevice &sink, qint64 limit, const TransferProgress &progress = {});
