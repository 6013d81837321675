#pragma once

namespace framework {

class Application;
class WebWindow;

Application& applicationOf(const WebWindow& window);

} // namespace framework
