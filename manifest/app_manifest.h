#pragma once

#include "core/context.h"

// The program's static configuration: identity, windows, policy, permissions, updater settings.
// The version and the updater settings are settings of each build of it (manifest/CMakeLists.txt).
namespace manifest {

inline constexpr char kScheme[] = "ombrix";
inline constexpr char kIdentifier[] = "net.ombrix.app";
inline constexpr char kProductName[] = "Ombrix";

QString contentSecurityPolicy();
QList<framework::WindowConfig> windows();
QList<framework::Capability> capabilities();

} // namespace manifest

// Builds the application context; runs once on the start-up thread.
framework::AppContext generated_context(framework::AssetTable assets);

// The page files compiled into the program.
framework::AssetTable embeddedAssets();
