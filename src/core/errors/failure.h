#pragma once

#include <QString>

#include <memory>

// Why an operation produced no data. Each layer passes on the Failure it got, unchanged.
//
// What a caller may decide on, and nothing else:
// - whether a result holds data (Result::hasData): the rule of every caller;
// - whether the failure is offline() (the machine has no connection for an operation that
//   needs the service): a page may then say "no internet" in place of its error text.
// The message and the concrete class are for the console and the tests, never for a decision
// and never shown to the reader.
class Failure
{
public:
    virtual ~Failure();
    QString message() const { return m_message; }
    // The machine is offline (a NetworkFailure).
    virtual bool offline() const { return false; }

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
    bool offline() const override { return true; }
};

// Reading the local store failed or found nothing.
class LocalFailure final : public Failure
{
public:
    explicit LocalFailure(QString message);
};

using FailurePtr = std::shared_ptr<const Failure>;
