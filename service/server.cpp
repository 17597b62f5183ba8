#include "server.h"

#include "json.h"

#include <httplib.h>

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr const char *jsonType = "application/json; charset=utf-8";
constexpr std::size_t maxBodyBytes = 1024 * 1024;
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

void pause(const int *ms)
{
    if (ms && *ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
}

} // namespace

Server::Server(const Options &options, Library &library, FileStore &files)
    : options_(options), library_(library), files_(files), http_(std::make_unique<httplib::Server>())
{
    if (!options_.logFile.isEmpty()) {
        logFile_.setFileName(options_.logFile);
        if (!logFile_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            qWarning("cannot open the log file %s", qPrintable(options_.logFile));
    }

    http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    http_->set_payload_max_length(maxBodyBytes);
    // A POST without a body may come without a Content-Length; the HTTP library would refuse it
    // as malformed, so such a request is read as having an empty body.
    http_->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        if (req.method == "POST" && !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
            const_cast<httplib::Request &>(req).set_header("Content-Length", "0");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->Post(R"(/public/api/([^/]*))",
                [this](const httplib::Request &req, httplib::Response &res) { handleApi(req, res); });
    http_->Get(R"(/public/api/.*)", [](const httplib::Request &, httplib::Response &res) {
        res.status = 405;
        res.set_content(errorBody(QStringLiteral("Use POST.")), jsonType);
    });
    http_->Get(R"(/files/(.+))", [this](const httplib::Request &req, httplib::Response &res) { handleFile(req, res); });
    http_->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            res.set_content(errorBody(res.status == 404 ? QStringLiteral("Not found.") : QStringLiteral("Error.")),
                            jsonType);
    });
}

Server::~Server() = default;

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

const int *Server::rule(const std::map<std::string, int> &rules, const Names &names)
{
    for (const std::string &name : names)
        if (const auto it = rules.find(name); it != rules.end())
            return &it->second;
    return nullptr;
}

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

    if (!Library::isEndpoint(endpoint)) {
        res.status = 404;
        res.set_content(errorBody(QStringLiteral("Unknown endpoint.")), jsonType);
    } else if (const int *status = rule(options_.fail, names)) {
        res.status = *status;
        res.set_content(errorBody(QStringLiteral("Failure injected for tests.")), jsonType);
    } else {
        ApiReply reply = library_.call(endpoint, req.params);
        res.status = reply.status;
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
    const std::string lastSegment = path.substr(path.find_last_of('/') + 1);
    const Names names{path, lastSegment, "*"};
    pause(rule(options_.delayMs, names));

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
    const bool cut = listed(options_.cutFiles, names);
    const std::size_t size = static_cast<std::size_t>(bytes->size());
    // A cut transfer announces the whole length, sends half of it and hangs up.
    const std::size_t sendUpTo = cut ? std::max<std::size_t>(1, size / 2) : size;
    res.status = 200;
    res.set_content_provider(size, FileStore::mimeType(file),
                             [bytes, sendUpTo](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 if (offset >= sendUpTo)
                                     return false;
                                 const std::size_t n = std::min({length, chunkBytes, sendUpTo - offset});
                                 return sink.write(bytes->constData() + offset, n);
                             });
    log(req, QString(), file, res.status, cut);
}

void Server::log(const httplib::Request &req, const QString &endpoint, const QString &file, int status, bool cut)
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
    const std::string text = line.dump() + "\n";
    std::lock_guard lock(logMutex_);
    logFile_.write(text.data(), static_cast<qint64>(text.size()));
    logFile_.flush();
}
