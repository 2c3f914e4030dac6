// The application object: ties the device to the scene and drives both.
#pragma once

#include "platform/api/win32_api.h"
#include "scene/game.h"

class Main {
public:
    virtual ~Main();
    virtual bool init(int width, int height, bool windowed);
    virtual bool frame();
    virtual void release();

    HWND hwnd;
    Game game;
};

extern Main g_main;

// The window procedure of the application's window class.
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
