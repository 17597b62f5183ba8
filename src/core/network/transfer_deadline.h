#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QNetworkReply;

// The time limits every transfer of the program keeps (the service's answers, the pictures,
// the volumes): declared here once, named by each client.
namespace TransferLimits {
// A transfer that receives nothing for this long fails (Qt's transfer time-out).
inline constexpr int kStallTimeoutMs = 60 * 1000;
// An answer or a picture that has not come whole this long after it was asked for fails; a
// volume, after this long, must have come at least at kMinBytesPerSecond on average.
inline constexpr int kDeadlineMs = 2 * 60 * 1000;
inline constexpr qint64 kMinBytesPerSecond = 1024;
} // namespace TransferLimits

// The time a whole transfer may take. Qt's transfer time-out restarts with every byte, so it
// ends a silent transfer only: a server that sends a byte now and then keeps a transfer going
// for ever. A deadline aborts the reply once it passes, however the bytes come.
//
// A fixed deadline ends the transfer `ms` after it started. A rate deadline allows `graceMs`
// and then wants, on average since the start, at least `minBytesPerSecond`: a large file may
// take as long as it needs, a trickle may not.
//
// The deadline is a child of the reply and ends with it; expired() tells, once the reply has
// finished, whether the deadline is what ended it.
class TransferDeadline : public QObject
{
public:
    static TransferDeadline *fixed(QNetworkReply *reply, int ms);
    static TransferDeadline *minimumRate(QNetworkReply *reply, int graceMs, qint64 minBytesPerSecond);

    bool expired() const { return m_expired; }

private:
    explicit TransferDeadline(QNetworkReply *reply);
    void expire();

    QNetworkReply *m_reply;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_received = 0;
    bool m_expired = false;
};
