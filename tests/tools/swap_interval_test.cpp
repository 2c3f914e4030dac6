// The platform's swap-interval override: it wins over the presentation
// interval of every device created while it is set, and only then.
//
// Xvfb offers no vsync, so the interval in force says nothing; the test
// stands between the device and SDL instead and records what the device
// asks for.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/gl/platform_options.h"
#include "platform/sdl_gl/gl_window_context_sdl_gl.h"
#include "tests/support/sdl_video.h"

namespace {

std::vector<int> g_requestedIntervals;

}  // namespace

// Takes the place of SDL's function for the code linked into this test.
extern "C" int SDL_GL_SetSwapInterval(int interval) {
    g_requestedIntervals.push_back(interval);
    using SetSwapInterval = int (*)(int);
    static SetSwapInterval real = [] {
        SetSwapInterval function = nullptr;
        void* symbol = dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval");
        std::memcpy(&function, &symbol, sizeof function);
        return function;
    }();
    return real != nullptr ? real(interval) : -1;
}

namespace {

class SwapIntervalOverride : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startVideoForTheProcess());
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("swap interval", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        glplatform::clearSwapIntervalOverride();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }

    // The swap interval a device created now with this presentation
    // interval asks for first (without vsync it falls back to 0 after).
    int intervalAskedFor(UINT presentationInterval) {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.PresentationInterval = presentationInterval;
        g_requestedIntervals.clear();
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(sdlgl::createDeviceOnWindow(d3d_, window_, &parameters, &device), D3D_OK);
        if (device != nullptr) {
            device->Release();
        }
        return g_requestedIntervals.empty() ? -100 : g_requestedIntervals.front();
    }

    SDL_Window* window_ = nullptr;
    glplatform::GlDirect3D d3d_;
};

TEST_F(SwapIntervalOverride, WinsOverThePresentationIntervalWhileSet) {
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_ONE), 1);
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_IMMEDIATE), 0);

    glplatform::setSwapIntervalOverride(0);
    EXPECT_EQ(glplatform::swapIntervalOverride(), 0);
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_ONE), 0);
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_DEFAULT), 0);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    glplatform::setSwapIntervalOverride(1);
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_IMMEDIATE), 1);

    glplatform::clearSwapIntervalOverride();
    EXPECT_FALSE(glplatform::swapIntervalOverride().has_value());
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_ONE), 1);
    EXPECT_EQ(intervalAskedFor(D3DPRESENT_INTERVAL_IMMEDIATE), 0);
}

TEST_F(SwapIntervalOverride, LeavesParameterChecksAlone) {
    glplatform::setSwapIntervalOverride(0);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = 7;  // no such interval
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(sdlgl::createDeviceOnWindow(d3d_, window_, &parameters, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
