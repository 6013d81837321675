#pragma once

#include <QString>

#include <optional>

namespace framework {

struct WindowConfig {
    QString label;
    bool create = true;
    QString url; // relative to the application origin, may carry a hash
    QString title;
    int width = 800;
    int height = 600;
    std::optional<int> minWidth;
    std::optional<int> minHeight;
    bool resizable = true;
    bool focus = true;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnTop = false;
    bool skipTaskbar = false;
    bool transparent = false; // see-through where the page draws nothing, where a compositor runs
};

} // namespace framework
