#pragma once

#include <QString>

#include <memory>

// Why an operation produced no data. Callers decide only by whether a result holds data;
// the message is for the console, never shown to the reader.
class Failure
{
public:
    virtual ~Failure();
    QString message() const { return m_message; }

protected:
    explicit Failure(QString message);

private:
    QString m_message;
};

// The service answered with a status other than 200, or the remote call threw.
class ServerFailure final : public Failure
{
public:
    explicit ServerFailure(QString message = QStringLiteral("Server Failure"));
};

// The machine is offline for an operation that needs the service.
class NetworkFailure final : public Failure
{
public:
    explicit NetworkFailure(QString message = QStringLiteral("Network is not connected"));
};

// Reading the local store failed or found nothing.
class LocalFailure final : public Failure
{
public:
    explicit LocalFailure(QString message);
};

using FailurePtr = std::shared_ptr<const Failure>;
