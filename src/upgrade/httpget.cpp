#include "httpget.h"

#include "updateinfo.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A server that sends nothing for this long counts as gone.
constexpr int kStallTimeoutMs = 30'000;
constexpr int kProgressIntervalMs = 100;
constexpr qint64 kReadBufferBytes = 256 * 1024;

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
    // Qt holds no more than this of a body we have not read yet.
    reply->setReadBufferSize(kReadBufferBytes);

    GetStatus stopped = GetStatus::Ok;
    qint64 received = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto stop = [&](GetStatus why) {
        if (stopped != GetStatus::Ok)
            return;
        stopped = why;
        reply->abort();
    };
    const auto tellProgress = [&] {
        sinceProgress.restart();
        const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader);
        if (progress && !progress(received, total.isValid() ? total.toLongLong() : -1))
            stop(GetStatus::Cancelled);
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (IsAllowedUpdateAddress(target))
            emit reply->redirectAllowed();
        else
            stop(GetStatus::InsecureRedirect);
    });
    // An answer other than the file (an error page, however long) ends the transfer as soon as its
    // status line is known; nothing of its body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (httpStatus == 0 || (httpStatus >= 300 && httpStatus < 400))
            return; // not known yet, or a redirect that the redirect rule decides
        if (httpStatus != 200)
            stop(httpStatus >= 500 ? GetStatus::HostUnreachable : GetStatus::NotFound);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (stopped != GetStatus::Ok)
            return;
        const QByteArray chunk = reply->readAll();
        received += chunk.size(); // every byte counts against the limit
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            stop(GetStatus::NotFound);
        else if (received > limit)
            stop(GetStatus::TooLarge);
        else if (sink.write(chunk) != chunk.size())
            stop(GetStatus::WriteFailed);
        // A fast server keeps this loop busy; the cancel button is asked here too, not only by the timer.
        else if (sinceProgress.elapsed() >= kProgressIntervalMs)
            tellProgress();
    });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, reply, tellProgress);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    ticker.start(kProgressIntervalMs);
    if (!reply->isFinished() && stopped == GetStatus::Ok)
        loop.exec();
    ticker.stop();

    const GetStatus status = stopped != GetStatus::Ok ? stopped : statusOf(*reply, received);
    if (status == GetStatus::Ok && progress)
        progress(received, received);
    return status; // the manager deletes the reply
}
