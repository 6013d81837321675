#pragma once

#include "core/result.h"

namespace framework::updater {

// What a step that has nothing to hand on answers when it succeeded.
struct Done {};

template <typename T> using Outcome = Result<T>;

} // namespace framework::updater
