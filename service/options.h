// Command-line settings of the service.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    int pageSize = 10;
    int supportDelayMs = 3000;
    int staffChatterMs = 0; // 0: the staff write only in answer
    int pdfSizeMb = 0;      // 0: the big volume is as small as the others
    int volumePages = 0;    // 0: the big volume has as many pages as the others
    int sections = 0;       // 0: the sample sections alone; else that many, the rest without books
    QString logFile;
    QString fontFile;

    // Fault injection, keyed by endpoint name, file path under /files/, file name, or "*".
    std::map<std::string, int> fail;    // answer with this status
    std::set<std::string> malformed;    // answer 200 with a body that is not JSON
    std::map<std::string, int> delayMs; // wait before answering
    std::set<std::string> cutFiles;     // drop the connection halfway through the file
    // Drop the connection after `bytes` bytes of the answer's body, for the first `times`
    // answers of the file (every answer when `times` is 0).
    struct Cut {
        long long bytes = 0;
        int times = 0;
    };
    std::map<std::string, Cut> cutAfter;
    // Once an answer of the file has been cut, serve another version of it (other bytes, another
    // ETag and Last-Modified).
    std::set<std::string> changeAfterCut;
    // Answer every request of the file whole (200), Range or not.
    std::set<std::string> noRanges;
};

// Parses argv; on a mistake or --help returns nothing and sets message (and helpWanted).
std::optional<Options> parseOptions(const QStringList &args, QString &message, bool &helpWanted);

QString usageText();

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const QString &host);
