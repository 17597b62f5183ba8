#pragma once

#include <QString>

#include <memory>

// Why an operation produced no data.
//
// How a failure travels, the same in every feature:
// - below the repositories a failure is an exception: ApiClient throws ApiTransportError when
//   no answer came; a remote data source throws std::runtime_error with its fixed text on a
//   status other than 200, and the reading error when the answer cannot be read; a local data
//   source throws when its store cannot be read;
// - the repository is the one place that makes it a Failure: ServerFailure (carrying the
//   exception's text, or the fixed text its feature names) for the remote side, NetworkFailure
//   when NetworkInfo says the machine is offline, LocalFailure for the local store;
// - from there up (use cases, state holders, page models) each layer passes on the Result or
//   the Failure it got, unchanged; what a state holder makes of it (an empty list, an error
//   state, the exception its feature names) is its own, and reads nothing of the failure.
//
// What a caller may decide on, and nothing else:
// - whether a result holds data (Result::hasData): the rule of every caller;
// - whether the failure is offline() (the machine has no connection for an operation that
//   needs the service): a page may then say "no internet" in place of its error text.
// The message and the concrete class are for the console and the tests, never for a decision
// and never shown to the reader: a caller never tests a failure's class (use offline()).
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
