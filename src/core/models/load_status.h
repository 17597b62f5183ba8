#pragma once

#include <QObject>

// What a state holder publishes: its first load running, its data, or an error. Every notifier
// names it as its own `Status` (`BookNotifier::Status::Data`, …).
namespace LoadStatus {
Q_NAMESPACE
enum class Status { Loading, Data, Error };
Q_ENUM_NS(Status)
} // namespace LoadStatus
