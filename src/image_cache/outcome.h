#pragma once

#include "core/result.h"

// A value, or the error text that took its place.
template <class T> using Outcome = framework::Result<T>;
