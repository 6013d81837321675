#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace framework {

// What is kept of one window, in logical pixels. `width`/`height` and `prev_x`/`prev_y` are the
// normal (not maximised, not full-screen) geometry; `x`/`y` is where the window is now.
struct WindowStateRecord {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int prevX = 0;
    int prevY = 0;
    bool maximized = false;
    bool visible = false;
    bool decorated = true;
    bool fullscreen = false;

    QJsonObject toJson() const;
    // Nullopt unless every field is present with the right type.
    static std::optional<WindowStateRecord> fromJson(const QJsonValue& value);

    bool operator==(const WindowStateRecord&) const = default;
};

// Records by window label.
using WindowStates = QMap<QString, WindowStateRecord>;

} // namespace framework
