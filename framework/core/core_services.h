#pragma once

#include "service.h"

#include <memory>
#include <vector>

namespace framework {

// The framework's own services (events, windows, paths, application info), granted by the
// "core:*" permissions.
std::vector<std::unique_ptr<Service>> coreServices();

} // namespace framework
