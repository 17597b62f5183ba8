#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

#include <functional>

// Writes a web address's content to a file while it arrives (never the whole body in memory)
// and reports (received, total) as it goes. The bytes go to "<target>.part"; only a transfer
// that ended with status 200 and the whole announced body counts as done, and any other end
// removes the .part file, so a file at a final path is always whole. A done .part file is
// written through to the disk (on a worker thread) before fetch() completes, so that the rename
// that follows never puts an empty file in place after a power cut.
//
// Only http and https addresses are fetched, and a redirect is followed only to another http
// or https address of the same scheme. A transfer that receives nothing for the stall time-out
// fails, and so does one that, after its first kRateGraceMs, has come at less than
// kMinBytesPerSecond on average since it started (a server that drips keeps clear of the stall
// time-out for ever). One transfer at a time per client.
class DownloadClient : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, Cancelled };
    Q_ENUM(Outcome)

    explicit DownloadClient(QObject *parent = nullptr);
    ~DownloadClient() override;

    // Fetches `url` into partPath(target). With `publishWhenDone`, a done transfer then takes
    // the place of `target` (Failed when that rename fails); without it, the whole .part file is
    // left for the caller to publish().
    QCoro::Task<Outcome> fetch(QUrl url, QString target, bool publishWhenDone = true);
    // Ends the running transfer (it completes with Cancelled and its .part file goes).
    void cancel();
    bool running() const { return m_reply != nullptr; }
    // Cancels the running transfer and deletes this client once that transfer has ended (at
    // once when none runs): for an owner that goes while its transfer runs.
    void dispose();

    static QString partPath(const QString &target) { return target + QStringLiteral(".part"); }
    // Renames `part` over `target` in one step (an existing target is replaced); false when the
    // file system refused.
    static bool publish(const QString &part, const QString &target);

    // Tests: called on the worker thread with the .part file's path just before it is written
    // through to the disk; an empty function removes it.
    static void setBeforeSyncForTests(std::function<void(const QString &)> hook);

    static constexpr int kStallTimeoutMs = 60 * 1000;
    static constexpr int kRateGraceMs = 2 * 60 * 1000;
    static constexpr qint64 kMinBytesPerSecond = 1024;
    // Tests shorten the time-outs.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    void setRateGraceMs(int ms) { m_rateGraceMs = ms; }

Q_SIGNALS:
    // `total` is the announced size, or -1 when none was announced.
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_disposed = false;
    int m_stallTimeoutMs = kStallTimeoutMs;
    int m_rateGraceMs = kRateGraceMs;
};
