/*
 * Answers API calls and file downloads over HTTP, spoiling chosen answers as the options ask, and
 * appends a JSON line per handled request to a log. A request passes through the delay and failure
 * rules first, and only then reaches the library or the file store. Handlers run on pool threads,
 * so file versions and answer counts are guarded by one mutex and log writes by another. bind()
 * has to succeed before run(), which blocks until stop() is called from elsewhere.
 */
#include "server.h"

#include "json.h"

#include <httplib.h>

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr const char *jsonType = "application/json; charset=utf-8";
// 1 MiB; the HTTP library refuses a larger request body before a handler sees it.
constexpr std::size_t maxBodyBytes = 1024 * 1024;
// Upper bound of a single write in handleFile(), so a large file goes out in pieces.
constexpr std::size_t chunkBytes = 64 * 1024;

std::string errorBody(const QString &message)
{
    Json j = Json::object();
    j.set(QStringLiteral("message"), message);
    return j.dump();
}

QString fromUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes the result of rule() directly: null means no rule and returns at once. The sleep occupies
// the pool thread that serves the request.
void pause(const int *ms)
{
    if (ms && *ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
}

} // namespace

// Options, library and file store are kept by reference and must outlive the server. A log file
// that can't be opened only causes a warning; log() then finds it closed and does nothing.
Server::Server(const Options &options, Library &library, FileStore &files)
    : options_(options), library_(library), files_(files), http_(std::make_unique<httplib::Server>())
{
    if (!options_.logFile.isEmpty()) {
        logFile_.setFileName(options_.logFile);
        if (!logFile_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            qWarning("cannot open the log file %s", qPrintable(options_.logFile));
    }

    // The HTTP library takes ownership of the queue, hence the bare new. Delayed requests sleep on
    // these threads, so their number limits how many delays overlap.
    http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    http_->set_payload_max_length(maxBodyBytes);
    // A POST without a body may come without a Content-Length; the HTTP library would refuse it
    // as malformed, so such a request is read as having an empty body.
    http_->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        // A chunked body has Transfer-Encoding instead of a length, so it must not be given a
        // length of zero.
        if (req.method == "POST" && !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
            const_cast<httplib::Request &>(req).set_header("Content-Length", "0");
        // Unhandled lets routing continue to the handlers below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->Post(R"(/public/api/([^/]*))",
                [this](const httplib::Request &req, httplib::Response &res) { handleApi(req, res); });
    // Without this route a GET would end as a plain 404, hiding that only the method was wrong.
    http_->Get(R"(/public/api/.*)", [](const httplib::Request &, httplib::Response &res) {
        res.status = 405;
        res.set_content(errorBody(QStringLiteral("Use POST.")), jsonType);
    });
    // Unlike the API pattern this one accepts slashes, so files in subfolders arrive as one path.
    http_->Get(R"(/files/(.+))", [this](const httplib::Request &req, httplib::Response &res) { handleFile(req, res); });
    // Runs for error statuses; the empty-body test keeps the specific messages that handlers have
    // already set.
    http_->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            res.set_content(errorBody(res.status == 404 ? QStringLiteral("Not found.") : QStringLiteral("Error.")),
                            jsonType);
    });
}

// Defined here because destroying http_ needs the complete httplib::Server, which the header only
// declares.
Server::~Server() = default;

// Port 0 lets the system choose a free port, and the chosen one is returned.
int Server::bind()
{
    const std::string host = options_.host.toStdString();
    if (options_.port == 0)
        return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, options_.port) ? options_.port : -1;
}

bool Server::run()
{
    return http_->listen_after_bind();
}

void Server::stop()
{
    http_->stop();
}

// Returns a pointer so that "no rule" differs from a rule of 0. The first name found wins: with a
// delay of 500 for "*" and 0 for "b.pdf", that file isn't delayed.
const int *Server::rule(const std::map<std::string, int> &rules, const Names &names)
{
    for (const std::string &name : names)
        if (const auto it = rules.find(name); it != rules.end())
            return &it->second;
    return nullptr;
}

// Here order doesn't matter, and an entry of "*" can't be lifted for a single name.
bool Server::listed(const std::set<std::string> &rules, const Names &names)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string &n) { return rules.count(n) > 0; });
}

void Server::handleApi(const httplib::Request &req, httplib::Response &res)
{
    const std::string endpoint = req.matches[1];
    const QString name = fromUtf8(endpoint);
    const Names names{endpoint, "*"};
    pause(rule(options_.delayMs, names));

    // An unknown name stays a 404 even under a failure rule for "*". An injected failure skips the
    // library call, so such a request changes nothing there.
    if (!Library::isEndpoint(endpoint)) {
        res.status = 404;
        res.set_content(errorBody(QStringLiteral("Unknown endpoint.")), jsonType);
    } else if (const int *status = rule(options_.fail, names)) {
        res.status = *status;
        res.set_content(errorBody(QStringLiteral("Failure injected for tests.")), jsonType);
    } else {
        ApiReply reply = library_.call(endpoint, req.params);
        res.status = reply.status;
        // The call has already run, so whatever it did remains although the client can't read the
        // reply. Error replies keep their own body.
        if (reply.status == 200 && listed(options_.malformed, names))
            reply.body = "<html><body>Service temporarily unavailable</body></html> {\"data\": [";
        res.set_content(std::move(reply.body), jsonType);
    }
    log(req, name, QString(), res.status, false);
}

void Server::handleFile(const httplib::Request &req, httplib::Response &res)
{
    const std::string path = req.matches[1];
    const QString file = fromUtf8(path);
    // Without a slash, npos + 1 wraps to 0 and the whole path is the last segment.
    const std::string lastSegment = path.substr(path.find_last_of('/') + 1);
    const Names names{path, lastSegment, "*"};
    pause(rule(options_.delayMs, names));

    // Returns before cutFor(), so failed answers don't use up the `times` of a cut rule.
    if (const int *status = rule(options_.fail, names)) {
        res.status = *status;
        res.set_content(errorBody(QStringLiteral("Failure injected for tests.")), jsonType);
        log(req, QString(), file, res.status, false);
        return;
    }
    const auto bytes = files_.get(file);
    if (!bytes) {
        res.status = 404;
        res.set_content(errorBody(QStringLiteral("File not found.")), jsonType);
        log(req, QString(), file, res.status, false);
        return;
    }
    // Number and bytes are fetched together under the lock, so the validators below describe
    // exactly the bytes sent.
    const auto [version, content] = currentVersion(path, bytes);
    const long long size = static_cast<long long>(content->size());
    // Validators of this version: an answer to a Range request is only right for the version
    // whose ETag or Last-Modified the client names in If-Range.
    const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(version) + "\"";
    const std::string modified = QDateTime(QDate(2025, 1, 1).addDays(version), QTime(0, 0), Qt::UTC)
                                     .toString(QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                     .toStdString();
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", modified);
    res.set_header("Accept-Ranges", "bytes");

    // One range "bytes=FIRST-[LAST]" or "bytes=-SUFFIX" is honoured; any other form is answered
    // whole, as the standard allows. The HTTP library's own range handling is kept out of it.
    long long first = 0;
    // Both ends are inclusive. For an empty file this is -1, which makes the length below 0.
    long long last = size - 1;
    bool ranged = false;
    const std::string rangeHeader = req.get_header_value("Range");
    // Otherwise the library would apply the range again to a body that is already the requested
    // slice.
    const_cast<httplib::Request &>(req).ranges.clear();
    if (!rangeHeader.empty() && !listed(options_.noRanges, names)) {
        const std::string ifRange = req.get_header_value("If-Range");
        // A validator of another version drops the range and sends the whole file with 200, so a
        // client can't join bytes of two versions.
        const bool sameVersion = ifRange.empty() || ifRange == etag || ifRange == modified;
        static const QRegularExpression form(QStringLiteral("^bytes=([0-9]*)-([0-9]*)$"));
        const auto m = form.match(fromUtf8(rangeHeader).trimmed());
        if (sameVersion && m.hasMatch() && !(m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
            ranged = true;
            // Suffix form: for 1000 bytes, "bytes=-200" gives 800 to 999, and a suffix longer than
            // the file starts at 0.
            if (m.captured(1).isEmpty()) {
                first = std::max(0LL, size - m.captured(2).toLongLong());
            } else {
                // For 1000 bytes, "bytes=200-5000" is clamped to 200 to 999, a length of 800.
                first = m.captured(1).toLongLong();
                if (!m.captured(2).isEmpty())
                    last = std::min(last, m.captured(2).toLongLong());
            }
            if (first >= size || first > last) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                res.set_content(errorBody(QStringLiteral("Range not satisfiable.")), jsonType);
                log(req, QString(), file, res.status, false, first);
                return;
            }
        }
    }
    const long long length = last - first + 1;
    // Called once per answer since it counts. The limit is relative to this body: a range from 800
    // with 100 allowed sends 800 to 899.
    const long long allowed = cutFor(path, names);
    const bool cut = allowed >= 0 && allowed < length;
    // A cut transfer announces the whole length, sends part of it and hangs up.
    const std::size_t sendUpTo = static_cast<std::size_t>(cut ? std::max(0LL, allowed) : length);
    res.status = ranged ? 206 : 200;
    if (ranged)
        res.set_header("Content-Range",
                       "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    const std::size_t start = static_cast<std::size_t>(first);
    // The lambda's copy of the shared pointer keeps the bytes alive while sending, even if
    // cutFor() drops the cached version meanwhile.
    res.set_content_provider(static_cast<std::size_t>(length), FileStore::mimeType(file),
                             [content, start, sendUpTo](std::size_t offset, std::size_t want, httplib::DataSink &sink) {
                                 // Returning false ends the connection. With 200000 bytes
                                 // announced and 100000 allowed, the writes are 65536 and 34464,
                                 // then this line stops.
                                 if (offset >= sendUpTo)
                                     return false;
                                 const std::size_t n = std::min({want, chunkBytes, sendUpTo - offset});
                                 return sink.write(content->constData() + start + offset, n);
                             });
    // Written before the body goes out, so the line records the planned cut, not the bytes that
    // arrived.
    log(req, QString(), file, res.status, cut, ranged ? first : -1);
}

std::pair<int, std::shared_ptr<const QByteArray>> Server::currentVersion(const std::string &path,
                                                                         std::shared_ptr<const QByteArray> drawn)
{
    std::lock_guard lock(filesMutex_);
    const int version = versions_.count(path) ? versions_[path] : 0;
    if (version == 0)
        return {0, std::move(drawn)};
    // The altered copy is built once per version and then shared by later answers.
    auto &changed = changed_[path];
    if (!changed) {
        // Another version of the same size: bytes all along the file differ, so that a client
        // that mixed the two would not end with either.
        QByteArray bytes = *drawn;
        // Touches offsets 1, 998, 1995 and so on; for version 1 the mask is 0x21. It starts from
        // the drawn bytes, so changes don't pile up across versions.
        for (qsizetype i = 1; i < bytes.size(); i += 997)
            bytes[i] = char(bytes[i] ^ (0x20 + version));
        changed = std::make_shared<const QByteArray>(std::move(bytes));
    }
    return {version, changed};
}

// Holds the lock throughout, so parallel answers of a path get different numbers.
long long Server::cutFor(const std::string &path, const Names &names)
{
    std::lock_guard lock(filesMutex_);
    const int answer = ++answers_[path];
    long long allowed = -1;
    for (const std::string &name : names) {
        const auto it = options_.cutAfter.find(name);
        if (it == options_.cutAfter.end())
            continue;
        // With `times` at 2, answers 1 and 2 are cut and the third isn't. The break still applies
        // then, so a rule for "*" doesn't take over.
        if (it->second.times == 0 || answer <= it->second.times)
            allowed = it->second.bytes;
        break;
    }
    // Half of the whole file, not of the range: for 1000 bytes the limit is 500, so a 200-byte
    // range arrives complete.
    if (allowed < 0 && listed(options_.cutFiles, names)) {
        const auto bytes = files_.get(QString::fromStdString(path));
        allowed = bytes ? std::max<long long>(1, bytes->size() / 2) : -1;
    }
    if (allowed >= 0 && listed(options_.changeAfterCut, names)) {
        // Takes effect with the next answer; this one is still the version it started as.
        ++versions_[path];
        // Makes currentVersion() build bytes for the new number instead of reusing the old copy.
        changed_.erase(path);
    }
    return allowed;
}

// A negative `from` means the answer wasn't a range and leaves the field out; 0 is a real start
// and is logged.
void Server::log(const httplib::Request &req, const QString &endpoint, const QString &file, int status, bool cut,
                 long long from)
{
    if (!logFile_.isOpen())
        return;
    Json fields = Json::object();
    for (const auto &[key, value] : req.params)
        fields.set(fromUtf8(key), fromUtf8(value));
    Json line = Json::object();
    line.set(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.set(QStringLiteral("method"), fromUtf8(req.method));
    if (!endpoint.isEmpty())
        line.set(QStringLiteral("endpoint"), endpoint);
    if (!file.isEmpty())
        line.set(QStringLiteral("file"), file);
    line.set(QStringLiteral("fields"), std::move(fields));
    line.set(QStringLiteral("status"), status);
    if (cut)
        line.set(QStringLiteral("cut"), true);
    if (from >= 0)
        line.set(QStringLiteral("from"), from);
    const std::string text = line.dump() + "\n";
    // The line is assembled before locking and written in one piece, so lines of different threads
    // don't mix. The flush lets a reader of the log see it at once.
    std::lock_guard lock(logMutex_);
    logFile_.write(text.data(), static_cast<qint64>(text.size()));
    logFile_.flush();
}
