#pragma once

#include "core/builder.h"

// The application as the program assembles it: its services in their order, its own commands,
// its setup hook and the events only the host sends.
framework::Builder program_builder();
