// The HTTP side: routes, fault injection and the request log.
#pragma once

#include "files.h"
#include "library.h"
#include "options.h"

#include <QFile>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class Server
{
public:
    Server(const Options &options, Library &library, FileStore &files);
    ~Server();

    // Binds the listening socket; returns the port, or -1.
    int bind();
    // Serves until stop(); blocks.
    bool run();
    void stop();

private:
    void handleApi(const httplib::Request &req, httplib::Response &res);
    void handleFile(const httplib::Request &req, httplib::Response &res);
    void log(const httplib::Request &req, const QString &endpoint, const QString &file, int status, bool cut,
             long long from = -1);
    // Names a fault rule may use for a request, most specific first, "*" last.
    using Names = std::vector<std::string>;
    static const int *rule(const std::map<std::string, int> &rules, const Names &names);
    static bool listed(const std::set<std::string> &rules, const Names &names);
    // The version of `path` to serve now and its bytes (version 0: the file as drawn).
    std::pair<int, std::shared_ptr<const QByteArray>> currentVersion(const std::string &path,
                                                                     std::shared_ptr<const QByteArray> drawn);
    // Counts an answer of `path` and says how many bytes of its body may go (-1: all).
    long long cutFor(const std::string &path, const Names &names);

    const Options &options_;
    Library &library_;
    FileStore &files_;
    std::unique_ptr<httplib::Server> http_;
    std::mutex logMutex_;
    QFile logFile_;
    std::mutex filesMutex_;
    std::map<std::string, int> answers_;  // answers of a file so far
    std::map<std::string, int> versions_; // files changed since the start, by path
    std::map<std::string, std::shared_ptr<const QByteArray>> changed_;
};
