#pragma once

#include "core/application.h"

// Runs once when the windows exist. A non-empty text is a fatal setup error.
QString setup_app(framework::Application& app);
