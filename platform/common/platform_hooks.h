// Every hook a platform supplies to the layers platforms share, one line
// each, grouped by the header that declares it. A new platform defines each
// hook of the groups it uses; the linker names any it missed.
//
// Win32 calls the shared layers leave to every platform (platform/api/win32_api.h)
//   AdjustWindowRect        the outer rectangle of a client area: the platform's window frame
//   GetSystemMetrics        the screen's width and height (SM_CXSCREEN, SM_CYSCREEN)
//   MessageBoxA             a modal box; honours messageBoxesToStandardError (message_box_options.h)
//   main / WinMain's caller the process entry, which calls WinMain
//
// The emulated Win32 user layer (platform/common/emulated_user32.h), for a
// platform without Windows underneath; Windows itself supplies none of these
//   platformcommon::takeWaitingEvents     put every waiting event in the queue; never waits
//   platformcommon::letEventsArrive       after an empty look: let the event source run once
//   platformcommon::waitForEvents         block until an event may have come; false if none ever can
//   platformcommon::finishDeferredWork    work put off until the next window or message call
//   platformcommon::messageTime           the time a message is stamped with
//   platformcommon::cursorPosition        the cursor position a message is stamped with
//   platformcommon::keyboardModifiers     Shift and Caps Lock, for the characters of keys
//   platformcommon::createNativeWindow    make what shows a window, hidden, for its outer rectangle
//   platformcommon::showNativeWindow      show or hide it
//   platformcommon::destroyNativeWindow   end it; the window's handle is stale already
//
// Text and threads (platform/common/cp932_text.h, large_stack_thread.h)
//   platformcommon::utf8FromCp932             the system's code page 932 strings as UTF-8
//   platformcommon::cp932FromUtf8             UTF-8 (compile logs) as code page 932, '?' for the rest
//   platformcommon::runWithStack              run work on a thread with a large stack (the GLSL compiler)
//
// The GL device's context (platform/gl/gl_window_context.h)
//   glplatform::createWindowContext       a current GL context on a window, presented the platform's way
//
// The GL flavour (platform/gl/gl_flavour.h): where the platform's GL differs
// from GL ES 3.0
//   glplatform::flavour::shadingLanguage           the GLSL dialect effects compile as
//   glplatform::flavour::colorAttributeSize        how a B, G, R, A vertex colour is fetched
//   glplatform::flavour::swapsColorBytesOnUpload   whether vertex colours are swapped on upload instead
//   glplatform::flavour::setBlendOnTargetZero      blending on render target 0 alone
//   glplatform::flavour::disableBlendOnTargetsFrom targets 1 and above never blend
//   glplatform::flavour::blendReachesEveryTarget   whether float targets need a draw of their own
//   glplatform::flavour::setLineSmoothing          antialiased lines, or none
//   glplatform::flavour::hasGeometryStage          whether effects may have a geometry stage
//   glplatform::flavour::geometryShaderType        the geometry stage's shader type
//   glplatform::flavour::geometryInputType         the primitive a linked geometry stage takes
//   glplatform::flavour::fragmentOutputCount       a linked program's fragment outputs, if known
//   glplatform::flavour::decidesSpritesOnce        whether sprites' culling is decided once a light
//   glplatform::flavour::hasTextureStorage         whether glTexStorage2D is there
//   glplatform::flavour::readFloatTextureLevel0    read back a single-channel float texture
//   glplatform::flavour::writeArrayBuffer          copy vertex data into the bound array buffer
//   glplatform::flavour::effectStartUpAffordable   whether a parsed effect may be built: its start-up is bounded
#pragma once

#include "platform/common/cp932_text.h"
#include "platform/common/emulated_user32.h"
#include "platform/common/large_stack_thread.h"
#include "platform/common/message_box_options.h"
