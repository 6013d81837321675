#pragma once

namespace framework {

// Where the windows draw. Without a GPU the desktop's OpenGL is a software rasteriser, and
// starting it (shader compilation included) costs more than drawing in software from the start;
// with a GPU, drawing through it is cheaper. Decided from the machine: a GPU render node the
// process may open, and no request for software OpenGL in the environment.
bool gpuRenderingAvailable();

// Call before the QApplication exists: draws in software, and loads no OpenGL, unless a GPU is
// available.
void chooseRenderingPath();

} // namespace framework
