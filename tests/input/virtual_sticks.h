// SDL's virtual joysticks for the tests: sticks attached and detached as a test needs them, and
// game controllers given a mapping of their own.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "input/joystick_question.h"
#include "input/sdl_joystick_device.h"

struct VirtualStick {
    SDL_Joystick* handle = nullptr;
    SDL_JoystickID id = -1;
};

class SdlStickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only virtual sticks: no HID devices behind SDL's back.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(device.Start()) << SDL_GetError();
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real joystick is attached";
        SetJoystickQuestion([this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return true;
        });
    }

    void TearDown() override {
        SetJoystickQuestion(nullptr);
        for (VirtualStick& stick : sticks)
            Detach(stick);
    }

    VirtualStick& Attach(int axes, int buttons, const char* name = "test stick",
                         Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.vendor_id = product ? 0x4842 : 0;  // "HB"
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        VirtualStick stick;
        stick.handle = SDL_JoystickOpen(index);
        EXPECT_NE(stick.handle, nullptr) << SDL_GetError();
        stick.id = SDL_JoystickInstanceID(stick.handle);
        sticks.push_back(stick);
        return sticks.back();
    }

    // A stick of six axes and six buttons that SDL's game-controller layer knows by a mapping of
    // its own: the left stick on axes 2 and 3 (axes 0 and 1 are something else), the triggers on
    // 4 and 5, A B X Y on buttons 0 to 3, the shoulders on 4 and 5.
    VirtualStick& AttachPad() {
        VirtualStick& pad = Attach(6, 6, "test pad", 0x7001);
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad.handle), guid, sizeof guid);
        const std::string mapping =
            std::string(guid) +
            ",test pad,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,leftx:a2,lefty:a3,"
            "lefttrigger:a4,righttrigger:a5,";
        EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        // At rest: the sticks in the middle, the triggers released.
        Axes(pad, {0, 0, 0, 0, -32768, -32768});
        return pad;
    }

    void Detach(VirtualStick& stick) {
        if (!stick.handle)
            return;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == stick.id)
                SDL_JoystickDetachVirtual(index);
        }
        SDL_JoystickClose(stick.handle);
        stick.handle = nullptr;
    }

    static void Axes(const VirtualStick& stick, std::vector<Sint16> values) {
        for (int axis = 0; axis < static_cast<int>(values.size()); ++axis) {
            ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick.handle, axis, values[axis]), 0)
                << SDL_GetError();
        }
    }

    static void Buttons(const VirtualStick& stick, std::vector<int> pressed, int count) {
        for (int button = 0; button < count; ++button) {
            const bool down = std::find(pressed.begin(), pressed.end(), button) != pressed.end();
            ASSERT_EQ(SDL_JoystickSetVirtualButton(stick.handle, button, down), 0)
                << SDL_GetError();
        }
    }

    SdlJoystickDevice device;
    std::deque<VirtualStick> sticks;  // references stay valid as sticks are added
    std::vector<std::string> questions;
};
