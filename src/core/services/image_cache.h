#pragma once

#include "core/network/transfer_deadline.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QQmlNetworkAccessManagerFactory;
class QNetworkAccessManager;

// Every network picture of the program (covers, sliders, post pictures) goes through one disk
// cache in the per-user cache folder. A picture that is in the cache is shown from it at once,
// online or not, without asking the network; only a picture that is not there is fetched.
//
// Pictures obey the web service's address rule: https, or plain http to this machine only. A
// redirect is followed to https, or from this machine to this machine, and at most 5 times. A
// transfer that stalls for a minute fails. Every fetch of a picture goes through a manager made
// here (the engine's, and the saver of post pictures), so one place decides what may be fetched.
// Anything else (plain http to another host, local files, other schemes) is refused by the
// manager itself, so every user of the engine's manager gets the same rule.
namespace ImageCache {
// The engine's factory; it lives as long as the program.
QQmlNetworkAccessManagerFactory *factory();
QNetworkAccessManager *createManager(QObject *parent);
// Whether a picture may be fetched from `url` at all.
bool isAllowed(const QUrl &url);
// Whether a redirect from `from` to `to` may be followed.
bool isAllowedRedirect(const QUrl &from, const QUrl &to);
constexpr int kMaxRedirects = 5;
// A picture's answer is dropped (and fails) once it passes this size, announced or received,
// so an endless body never piles up in memory. The bytes are counted as they are read, and the
// network thread reads no further ahead than kReadAheadBytes, however slow the window thread.
constexpr qint64 kMaxBytes = qint64(20) * 1024 * 1024;
// The error a picture's answer ends with when it passes kMaxBytes.
constexpr QNetworkReply::NetworkError kTooLargeError = QNetworkReply::UnknownContentError;
// A transfer that receives nothing for this long fails (a request may ask for less).
constexpr int kStallTimeoutMs = TransferLimits::kStallTimeoutMs;
constexpr qint64 kReadAheadBytes = qint64(256) * 1024;
// A picture that has not come whole this long after it was asked for fails, however its bytes
// come (redirects included).
constexpr int kDeadlineMs = TransferLimits::kDeadlineMs;
// Tests shorten the deadline of the pictures asked for from then on.
void setDeadlineMs(int ms);
// A picture whose decoded size would pass this many pixels is not decoded.
constexpr qint64 kMaxPixels = qint64(64) * 1000 * 1000;
// Decodes `bytes` as a picture within kMaxPixels; a null image otherwise. With a `box` (in
// pixels), a larger picture is decoded at the size that fills it (or fits in it, with `fit`),
// keeping its shape: a JPEG is then scaled while it is decoded, at a fraction of the cost. Such
// a picture says so in its text "scaledFrom" (the whole picture's size, "1200x1800").
QImage decode(const QByteArray &bytes, const QSize &box = {}, bool fit = false);
// The same for a picture read from `device`.
QImage decode(QIODevice *device, const QSize &box = {}, bool fit = false);
} // namespace ImageCache

// Fetches pictures through one manager, with at most one request per address at a time: every
// picture item that shows the same address waits for the same answer. A picture that could not
// be had is not asked for again for kRetryAfterMs, however many items show it. Pictures are
// decoded on a worker thread, not on the window's.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryAfterMs = 30000;

    // The loader of `manager`, made on first use and owned by it.
    static PictureLoader *of(QNetworkAccessManager *manager);

    // Calls `done` with the picture, or a null image when it could not be had, unless
    // `receiver` is gone by then. A picture known to have failed lately is answered at once.
    // The picture is decoded at the size of the largest `box` asked for (the whole picture when
    // one of them is empty).
    void fetch(const QUrl &url, QObject *receiver, std::function<void(const QImage &)> done, const QSize &box = {});

private:
    explicit PictureLoader(QNetworkAccessManager *manager);
    void finish(QNetworkReply *reply);
    // Hands `image` (null: failed, for the reason `why`) to everyone waiting for `url`.
    void answer(const QUrl &url, const QImage &image, const QString &why);

    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const QImage &)> done;
        QSize box;
    };
    QNetworkAccessManager *m_manager;
    QHash<QUrl, QList<Waiter>> m_waiting;
    QHash<QUrl, QDateTime> m_failed;
};
