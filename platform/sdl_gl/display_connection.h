// The process's X connections: SDL's, the one each message box opens, and
// the one the GL driver uses through SDL's.
//
// Opening: a server that turns a connection away for now (a busy Xvfb
// refuses with EAGAIN when its queue of new connections is full) is given a
// second try after a short pause before the display counts as missing.
//
// Answering: a server that accepts the connection but never replies (a
// frozen one) would hold XOpenDisplay, and SDL's start, for ever. Before
// either, the display is asked for its connection setup with a time limit;
// one that does not answer in time counts as no display.
//
// Losing the display: Xlib's default reaction is exit(1), which runs the
// program's static destructors after the GL context is gone; the device's
// would then call into GL and abort. Instead, once any connection of the
// process breaks, the program writes one line on standard error and ends at
// once with exit code 0, running nothing else: no GL call follows.
// (The process entry ignores SIGPIPE, so that a write to the dead connection
// cannot end the process by a signal first.)
#pragma once

struct _XDisplay;

namespace sdlgl {

// Installs the display-loss reaction (idempotent). Called before anything
// of the platform opens a connection, and again once SDL has opened its own.
void endProgramWhenTheDisplayIsLost();

// True unless the display $DISPLAY names accepts connections but does not
// answer one within a few seconds. Asked once; later calls give the verdict.
bool displayAnswers();

// XOpenDisplay on $DISPLAY when it answers, tried once more after a short pause when it
// fails; null when both fail or no display is named.
_XDisplay* openDisplay();

}  // namespace sdlgl
