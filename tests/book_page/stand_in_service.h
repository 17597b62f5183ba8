/*
 * Runs a service process for a test and reads back what the program's client asked of it.
 * Constructing an object starts the process, takes the port from its first output line and puts
 * the address into TOVREL_API_BASE, which the whole test process shares, so a test constructs it
 * before it lets the client ask anything. The request log is the second channel: the process gets
 * its path as a flag, and the query methods parse that file. The static lookups use the client
 * alone and turn its JSON answers into book entities.
 */
#pragma once

#include "core/json/json_read.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "features/books/book_records.h"
#include "support/coro.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <memory>

// The stand-in library service of this build on a free loopback port, with the given flags;
// the program's client points at it. Every request is logged to a file the test can read.
class StandInService
{
public:
    // A start that fails, is too slow or prints something else returns early and leaves m_port at
    // 0, so a test checks running() first.
    explicit StandInService(const QStringList &flags, const QString &logFile) : m_log(logFile)
    {
        m_process.start(QStringLiteral(TOVREL_SERVICE_PATH),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), logFile} +
                            flags);
        if (!m_process.waitForStarted())
            return;
        // Waits up to 10 seconds with the event loop running; canReadLine() holds out for a whole
        // line, so the port cannot be read half written.
        if (!QTest::qWaitFor([&] { return m_process.canReadLine(); }, 10000))
            return;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("port "))
            return;
        // "port 40123" loses its first five characters and gives 40123; text that is no number
        // gives 0.
        m_port = line.mid(5).toInt();
        qputenv("TOVREL_API_BASE", "http://127.0.0.1:" + QByteArray::number(m_port) + "/public/api/");
    }
    ~StandInService()
    {
        // Asks the process to end, then blocks until it has, so that m_process is not destroyed
        // while it still runs.
        m_process.terminate();
        m_process.waitForFinished();
    }
    bool running() const { return m_port > 0; }

    // The request log's lines, each a JSON object.
    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> lines;
        QFile file(m_log);
        // A log that cannot be opened reads the same as one without requests: an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Splitting "a\nb\n" leaves an empty last piece, which is no request.
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        }
        return lines;
    }
    // The logged requests of an endpoint.
    QList<QJsonObject> requestsOf(const QString &endpoint) const
    {
        QList<QJsonObject> found;
        // The file is read anew on every call, so the result is a snapshot of that moment.
        for (const QJsonObject &r : requests()) {
            if (r.value(QStringLiteral("endpoint")).toString() == endpoint)
                found << r;
        }
        return found;
    }

    // A book of the catalogue by its link name.
    static BookEntityPtr bookByLink(const QString &name)
    {
        const ApiResponse answer = run(clientProvider()->post(QStringLiteral("findBookByLink"),
                                                              FormFields{{QStringLiteral("deepLinkName"), name}}));
        if (answer.status != 200)
            return {};
        return BookModelToEntity::toEntity(BookModel::fromJson(JsonRead::parseObject(answer.body.toUtf8(), "book")));
    }
    // The first book of section 1's first pages that `wanted` accepts.
    template <typename Wanted> static BookEntityPtr findBook(Wanted wanted)
    {
        for (int page = 1; page <= 8; ++page) {
            const ApiResponse answer = run(clientProvider()->post(
                QStringLiteral("getBooks"), FormFields{{QStringLiteral("section_id"), QStringLiteral("1")},
                                                       {QStringLiteral("page"), QString::number(page)}}));
            const QJsonArray books = JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray();
            for (const BookEntityPtr &book : booksFromJson(books)) {
                if (wanted(*book))
                    return book;
            }
        }
        return {};
    }

    // A book of the catalogue by its id (every section is looked through).
    static BookEntityPtr bookById(qint64 id)
    {
        const ApiResponse sections = run(clientProvider()->post(QStringLiteral("getSections")));
        for (const QJsonValue &section :
             JsonRead::parseObject(sections.body.toUtf8(), "sections").value("sections").toArray()) {
            const QString sectionId = QString::number(section.toObject().value("id").toInteger());
            // There is no page limit: a page whose "data" is empty or no array ends the section.
            for (int page = 1;; ++page) {
                const ApiResponse answer = run(clientProvider()->post(
                    QStringLiteral("getBooks"), FormFields{{QStringLiteral("section_id"), sectionId},
                                                           {QStringLiteral("page"), QString::number(page)}}));
                const QJsonArray books = JsonRead::parseObject(answer.body.toUtf8(), "page").value("data").toArray();
                if (books.isEmpty())
                    break;
                for (const BookEntityPtr &book : booksFromJson(books)) {
                    if (book->id == id)
                        return book;
                }
            }
        }
        return {};
    }

private:
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};
