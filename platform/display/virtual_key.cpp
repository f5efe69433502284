// virtual_key.cpp - the key table: each row names a run of keys under X's
// keysym and SDL's key code, and the virtual-key code of its first key.
#include "display/virtual_key.h"

#if __has_include(<X11/keysym.h>)
#include <X11/keysym.h>
#define W16_X_KEY(name) XK_##name
#else
#define W16_X_KEY(name) 0
#endif

#ifdef W16_HAVE_SDL2
#include <SDL_keycode.h>
#define W16_SDL_KEY(name) SDLK_##name
#else
#define W16_SDL_KEY(name) 0
#endif

#include <iterator>

namespace w16::display {

namespace {

struct KeyRun {
    unsigned long keysym;  // of the first key
    int sdl;               // of the first key
    UINT vk;               // of the first key
    int count = 1;         // keys in a row, each code one more than the last
};

#define W16_KEY(x, sdl, vk) KeyRun{W16_X_KEY(x), W16_SDL_KEY(sdl), vk}
#define W16_KEYS(x, sdl, vk, n) KeyRun{W16_X_KEY(x), W16_SDL_KEY(sdl), vk, n}

const KeyRun kKeys[] = {
    W16_KEYS(a, a, 'A', 26),
    W16_KEYS(0, 0, '0', 10),
    W16_KEYS(F1, F1, VK_F1, 12),
    W16_KEYS(KP_1, KP_1, VK_NUMPAD0 + 1, 9),
    W16_KEY(KP_0, KP_0, VK_NUMPAD0),
    W16_KEY(KP_Multiply, KP_MULTIPLY, 0x6A),
    W16_KEY(KP_Add, KP_PLUS, 0x6B),
    W16_KEY(KP_Subtract, KP_MINUS, 0x6D),
    W16_KEY(KP_Decimal, KP_PERIOD, 0x6E),
    W16_KEY(KP_Divide, KP_DIVIDE, 0x6F),
    W16_KEY(Return, RETURN, VK_RETURN),
    W16_KEY(KP_Enter, KP_ENTER, VK_RETURN),
    W16_KEY(Escape, ESCAPE, VK_ESCAPE),
    W16_KEY(Tab, TAB, VK_TAB),
    W16_KEY(space, SPACE, VK_SPACE),
    W16_KEY(BackSpace, BACKSPACE, VK_BACK),
    W16_KEY(Delete, DELETE, VK_DELETE),
    W16_KEY(Insert, INSERT, VK_INSERT),
    W16_KEY(Home, HOME, VK_HOME),
    W16_KEY(End, END, VK_END),
    W16_KEY(Prior, PAGEUP, VK_PRIOR),
    W16_KEY(Next, PAGEDOWN, VK_NEXT),
    W16_KEY(Left, LEFT, VK_LEFT),
    W16_KEY(Right, RIGHT, VK_RIGHT),
    W16_KEY(Up, UP, VK_UP),
    W16_KEY(Down, DOWN, VK_DOWN),
    W16_KEY(Shift_L, LSHIFT, VK_SHIFT),
    W16_KEY(Shift_R, RSHIFT, VK_SHIFT),
    W16_KEY(Control_L, LCTRL, VK_CONTROL),
    W16_KEY(Control_R, RCTRL, VK_CONTROL),
    W16_KEY(Alt_L, LALT, VK_MENU),
    W16_KEY(Alt_R, RALT, VK_MENU),
    W16_KEY(Pause, PAUSE, VK_PAUSE),
    W16_KEY(Caps_Lock, CAPSLOCK, VK_CAPITAL),
    // The punctuation keys of a US keyboard.
    W16_KEY(semicolon, SEMICOLON, 0xBA),
    W16_KEY(equal, EQUALS, 0xBB),
    W16_KEY(comma, COMMA, 0xBC),
    W16_KEY(minus, MINUS, 0xBD),
    W16_KEY(period, PERIOD, 0xBE),
    W16_KEY(slash, SLASH, 0xBF),
    W16_KEY(grave, BACKQUOTE, 0xC0),
    W16_KEY(bracketleft, LEFTBRACKET, 0xDB),
    W16_KEY(backslash, BACKSLASH, 0xDC),
    W16_KEY(bracketright, RIGHTBRACKET, 0xDD),
    W16_KEY(apostrophe, QUOTE, 0xDE),
};

#undef W16_KEY
#undef W16_KEYS

template <class Code, class Field>
UINT Find(Code code, Field field) {
    for (const KeyRun& k : kKeys) {
        Code first = static_cast<Code>(k.*field);
        if (first != 0 && code >= first && code < first + static_cast<Code>(k.count))
            return static_cast<UINT>(k.vk + (code - first));
    }
    return 0;
}

}  // namespace

UINT VirtualKeyOfKeysym(unsigned long keysym) { return Find(keysym, &KeyRun::keysym); }
UINT VirtualKeyOfSdlKey(int sdlKeycode) { return Find(sdlKeycode, &KeyRun::sdl); }

}  // namespace w16::display
