/*
 * Aborts a reply whose transfer takes too long. fixed() and minimumRate() differ in when they call
 * expire(), which records the verdict and then aborts. Time counts from the creation of the
 * deadline, so it should be created right after the request is sent.
 */
#include "core/network/transfer_deadline.h"

#include <QLoggingCategory>
#include <QNetworkReply>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace {
// How often a rate deadline looks at what has come.
constexpr int kRateCheckMs = 1000;
} // namespace

TransferDeadline::TransferDeadline(QNetworkReply *reply) : QObject(reply), m_reply(reply)
{
    m_clock.start();
    m_timer.setTimerType(Qt::CoarseTimer);
    // A finished reply lives on until it is deleted, and this child with it; the timer must not
    // keep firing meanwhile.
    connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
}

TransferDeadline *TransferDeadline::fixed(QNetworkReply *reply, int ms)
{
    auto *deadline = new TransferDeadline(reply);
    deadline->m_timer.setSingleShot(true);
    connect(&deadline->m_timer, &QTimer::timeout, deadline, &TransferDeadline::expire);
    deadline->m_timer.start(ms);
    return deadline;
}

TransferDeadline *TransferDeadline::minimumRate(QNetworkReply *reply, int graceMs, qint64 minBytesPerSecond)
{
    auto *deadline = new TransferDeadline(reply);
    connect(reply, &QNetworkReply::downloadProgress, deadline,
            [deadline](qint64 received, qint64) { deadline->m_received = received; });
    connect(&deadline->m_timer, &QTimer::timeout, deadline, [deadline, graceMs, minBytesPerSecond] {
        const qint64 elapsed = deadline->m_clock.elapsed();
        // Comparing products avoids a division: at 1000 bytes per second and 20000 ms, 15000 bytes
        // give 15 million against 20 million, so the transfer ends.
        if (elapsed > graceMs && deadline->m_received * 1000 < minBytesPerSecond * elapsed)
            deadline->expire();
    });
    // The timer repeats, so a grace of 200 ms also means a check every 200 ms from then on.
    deadline->m_timer.start(std::min(graceMs, kRateCheckMs));
    return deadline;
}

void TransferDeadline::expire()
{
    if (m_expired || m_reply->isFinished())
        return;
    // Set before abort(), which finishes the reply at once: code resumed by that, such as
    // ApiClient::post(), already reads expired().
    m_expired = true;
    m_timer.stop();
    qCWarning(lcNet).noquote() << m_reply->url().toDisplayString() << "did not come whole in time after"
                               << m_clock.elapsed() << "ms: ended";
    m_reply->abort();
}
