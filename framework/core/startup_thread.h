#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <functional>

namespace framework {

constexpr std::size_t kStartupStackSize = 8u * 1024u * 1024u;

// Runs `job` on a new named thread with the given stack and waits for it. Returns an error text
// when the thread cannot be created; `failed` tells whether the job threw.
QString runOnStartupThread(const char* name, std::size_t stackSize,
                           const std::function<void()>& job, bool* failed);

// A stop with a message and exit code 101.
[[noreturn]] void fatal(const QString& message);

} // namespace framework
