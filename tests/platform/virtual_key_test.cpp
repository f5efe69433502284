// The keyboard's virtual-key codes, from X's keysyms (saver mode on the
// platform's own X windows) and from SDL's key codes (SDL's windows): one
// table, so the same key gives the same code either way.
#include "display/virtual_key.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

using w16::display::VirtualKeyOfKeysym;
using w16::display::VirtualKeyOfSdlKey;

TEST(VirtualKey, EveryRunOfKeysEndsWhereItsCodesDo) {
    struct Case {
        unsigned long keysym;
        int sdl;  // SDL's key code: the character, or the scan code | 1 << 30
        UINT vk;
    } cases[] = {
        {XK_a, 'a', 'A'},
        {XK_z, 'z', 'Z'},
        {XK_0, '0', '0'},
        {XK_9, '9', '9'},
        {XK_F1, 0x4000003A, VK_F1},
        {XK_F12, 0x40000045, VK_F1 + 11},
        {XK_KP_1, 0x40000059, VK_NUMPAD0 + 1},
        {XK_KP_9, 0x40000061, VK_NUMPAD0 + 9},
        {XK_KP_0, 0x40000062, VK_NUMPAD0},
        {XK_Return, '\r', VK_RETURN},
        {XK_KP_Enter, 0x40000058, VK_RETURN},
        {XK_Escape, 27, VK_ESCAPE},
        {XK_space, ' ', VK_SPACE},
        {XK_Shift_R, 0x400000E5, VK_SHIFT},
        {XK_apostrophe, '\'', 0xDE},
        // Keys the platform has no code for.
        {XK_F13, 0x40000068, 0},
        {XK_A, 'A', 0},  // a letter's own key is its small letter
        {XK_Super_L, 0x400000E3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
        EXPECT_EQ(VirtualKeyOfSdlKey(c.sdl), c.vk) << "SDL key 0x" << std::hex << c.sdl;
    }
}

}  // namespace
