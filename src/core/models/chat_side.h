#pragma once

// Who wrote a support chat message, as the service's "side" says: the reader of this
// installation, or (any other value) the library's staff.
namespace ChatSide {
constexpr int kReader = 2;
} // namespace ChatSide
