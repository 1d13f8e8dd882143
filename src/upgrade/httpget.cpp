#include "httpget.h"

#include "updateinfo.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A server that sends nothing for this long counts as gone.
constexpr int kStallTimeoutMs = 30'000;
constexpr int kProgressIntervalMs = 100;

GetStatus statusOf(const QNetworkReply &reply, qint64 received)
{
    const int httpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return httpStatus == 200 ? GetStatus::Ok : GetStatus::NotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return GetStatus::SecureConnectionFailed;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return GetStatus::HostUnreachable;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the stall timeout
    case QNetworkReply::TemporaryNetworkFailureError:
        return received > 0 || httpStatus != 0 ? GetStatus::ConnectionLost : GetStatus::HostUnreachable;
    default:
        // A server error means the server is there but cannot give the file now.
        return httpStatus >= 500 ? GetStatus::HostUnreachable : GetStatus::NotFound;
    }
}

} // namespace

GetStatus HttpGet(const QUrl &address, QIODevice &sink, qint64 limit, const TransferProgress &progress)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(kStallTimeoutMs);
    QNetworkReply *reply = manager.get(request);

    GetStatus stopped = GetStatus::Ok;
    qint64 received = 0;
    const auto stop = [&](GetStatus why) {
        stopped = why;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (IsAllowedUpdateAddress(target))
            emit reply->redirectAllowed();
        else
            stop(GetStatus::InsecureRedirect);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return; // the text of an error page is no part of the file
        received += chunk.size();
        if (received > limit)
            stop(GetStatus::TooLarge);
        else if (sink.write(chunk) != chunk.size())
            stop(GetStatus::WriteFailed);
    });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, reply, [&] {
        const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader);
        if (progress && !progress(received, total.isValid() ? total.toLongLong() : -1))
            stop(GetStatus::Cancelled);
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    ticker.start(kProgressIntervalMs);
    if (!reply->isFinished())
        loop.exec();
    ticker.stop();

    const GetStatus status = stopped != GetStatus::Ok ? stopped : statusOf(*reply, received);
    if (status == GetStatus::Ok && progress)
        progress(received, received);
    return status; // the manager deletes the reply
}
