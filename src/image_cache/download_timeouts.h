#pragma once

#include <chrono>

// How long one image download may take: a server that stalls and one that trickles are both
// cut off.
struct DownloadTimeouts {
    std::chrono::milliseconds silence{30000}; // without a byte arriving
    std::chrono::milliseconds whole{60000};   // from the start to the last byte, redirects included
};
