#include "rendering_path.h"

#include <QDir>
#include <QQuickWindow>

#include <unistd.h>

namespace framework {

bool gpuRenderingAvailable() {
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    if (!software.isEmpty() && software != "0")
        return false;
    const QDir dri(QStringLiteral("/dev/dri"));
    for (const QString& node : dri.entryList({QStringLiteral("renderD*")}, QDir::System)) {
        if (::access(dri.filePath(node).toLocal8Bit().constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

void chooseRenderingPath() {
    if (gpuRenderingAvailable())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nothing draws through OpenGL then: X11's GLX would still load the software rasteriser (and
    // LLVM with it) at start, for nothing.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace framework
