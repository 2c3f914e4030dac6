// Watching the demo on a display: its window, its first drawn frame, its
// message boxes. Each wait ends early when the demo ends; its time limit only
// stops a test whose demo never gets there.
#pragma once

#include <chrono>

#include "tests/e2e/demo_process.h"
#include "tests/e2e/x11_probe.h"

namespace e2e {

// The demo's window ("Vandreth", its process) once it is viewable; 0 when the
// demo ended first or the time ran out.
xprobe::XWindow waitForDemoWindow(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit);

// The first capture of the window that shows a drawn frame (spheres and
// lights, not an empty window); an empty image when none came in time.
xprobe::Image waitForDrawnFrame(const xprobe::Probe& probe, xprobe::XWindow window, std::chrono::milliseconds limit);

// A message box of the demo's once one is viewable; 0 when the demo ended
// first or the time ran out.
xprobe::XWindow waitForDemoBox(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit);

}  // namespace e2e
