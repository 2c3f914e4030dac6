// Windows kept within what their screen can show, as a window manager
// would. Without one (or with a program that resizes windows directly) a
// window can be made any size the X server allows, and the GL drawable
// follows it: 16384 x 16384 costs a gigabyte and shows nothing more.
#pragma once

struct SDL_Window;

namespace sdlgl {

// Makes the screen's size the window's largest, and shrinks the window to it
// if it is larger now. Does nothing for a null window or an unknown screen.
void keepWithinScreen(SDL_Window* window);

}  // namespace sdlgl
