/*
 * Carries each failure's message up to the base class, where it is stored; the kinds differ only
 * by type.
 */
#include "core/errors/failure.h"

#include <utility>

Failure::Failure(QString message) : m_message(std::move(message))
{
}

Failure::~Failure() = default;

ServerFailure::ServerFailure(QString message) : Failure(std::move(message))
{
}

NetworkFailure::NetworkFailure(QString message) : Failure(std::move(message))
{
}

LocalFailure::LocalFailure(QString message) : Failure(std::move(message))
{
}
