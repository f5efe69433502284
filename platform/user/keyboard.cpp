// keyboard.cpp - keys: the key-state tables, key messages as the keyboard
// makes them, TranslateMessage, and typing text.
#include "user/queue.h"
#include "user/system.h"
#include "user/window.h"

#include <array>
#include <cstring>

namespace w16::user {

namespace {

// Keeps two tables of key states and turns key changes into input messages. InjectKey changes the
// async table at once, builds the message for the focus or active window and queues it; the sync
// table is left for ApplyKeyChange, which InjectKey calls itself when no window can receive the
// message. TranslateMessage later reads the sync table, so a character depends on the modifiers as
// the program has seen them. InjectText runs the mapping backwards, from characters to key
// presses.
struct Keys {
    std::array<std::uint8_t, 256> async{};  // 0x80 down, 0x01 toggled
    std::array<std::uint8_t, 256> sync{};   // as of the last input message taken
};

Keys& KeyState() {
    static Keys k;
    return k;
}

void Change(std::array<std::uint8_t, 256>& table, int vk, bool down) {
    std::uint8_t& v = table[static_cast<std::size_t>(vk & 0xFF)];
    if (down) {
        // The toggle bit flips on the change from up to down, so a repeated down leaves it alone.
        // From 0x00: down gives 0x81, up 0x01, down 0x80, up 0x00.
        if (!(v & 0x80)) v ^= 0x01;
        v |= 0x80;
    } else {
        v &= static_cast<std::uint8_t>(~0x80);
    }
}

// Punctuation keys of the US layout: the key, its plain and shifted character.
struct Oem {
    int vk;
    char plain;
    char shifted;
};
constexpr Oem kOem[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
    {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'},
};
// Indexed by the digit itself, which is why the character for 0 stands first: Shift+2 reads entry
// 2, '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a key gives, or -1.
int CharOf(int vk, bool shift, bool caps, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl plus a letter gives its place in the alphabet: Ctrl+C is 67 - 65 + 1 = 3. Shift and
        // Caps Lock play no part.
        if (ctrl) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other, so both together give a small letter: 'A' is 65,
        // 65 + 32 = 97 is 'a'.
        return (shift != caps) ? vk : vk + 32;
    }
    if (ctrl) {
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        if (vk == VK_ESCAPE) return 0x1B;
        return -1;
    }
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case 0x6A: return '*';
    case 0x6B: return '+';
    case 0x6D: return '-';
    case 0x6E: return '.';
    case 0x6F: return '/';
    default: break;
    }
    for (const Oem& o : kOem)
        if (o.vk == vk) return shift ? o.shifted : o.plain;
    return -1;
}

// The key (and whether Shift is needed) that types a character.
bool KeyFor(unsigned char c, int& vk, bool& shift) {
    // Cleared first so that the unshifted cases need not set it; vk is written only when a key is
    // found.
    shift = false;
    if (c >= 'a' && c <= 'z') return vk = c - 32, true;
    if (c >= 'A' && c <= 'Z') return vk = c, shift = true, true;
    if (c >= '0' && c <= '9') return vk = c, true;
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == c) return vk = '0' + d, shift = true, true;
    switch (c) {
    case ' ': return vk = VK_SPACE, true;
    case '\r':
    case '\n': return vk = VK_RETURN, true;
    case '\t': return vk = VK_TAB, true;
    case '\b': return vk = VK_BACK, true;
    case 0x1B: return vk = VK_ESCAPE, true;
    default: break;
    }
    // Comes after the letters, digits and control characters; a byte above 0x7F matches no entry
    // here and KeyFor returns false.
    for (const Oem& o : kOem) {
        if (o.plain == static_cast<char>(c)) return vk = o.vk, true;
        if (o.shifted == static_cast<char>(c)) return vk = o.vk, shift = true, true;
    }
    return false;
}

// Scan codes of the classic keyboard; bit 8 marks an extended key.
unsigned ScanCode(int vk) {
    // Scan codes follow the key positions, not the alphabet, so letters need a table with one byte
    // for each, in the order A to Z.
    static const char kLetters[] = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
    if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(kLetters[vk - 'A']);
    if (vk >= '1' && vk <= '9') return static_cast<unsigned>(0x02 + (vk - '1'));
    // On the keyboard 0 comes after 9: keys 1 to 9 take 0x02 to 0x0A, and 0 the next code, so the
    // formula above cannot cover it.
    if (vk == '0') return 0x0B;
    if (vk >= VK_F1 && vk <= VK_F10) return static_cast<unsigned>(0x3B + (vk - VK_F1));
    static const unsigned char kPad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return kPad[vk - VK_NUMPAD0];
    switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x147;
    case VK_UP: return 0x148;
    case VK_PRIOR: return 0x149;
    case VK_LEFT: return 0x14B;
    case VK_RIGHT: return 0x14D;
    case VK_END: return 0x14F;
    case VK_DOWN: return 0x150;
    case VK_NEXT: return 0x151;
    case VK_INSERT: return 0x152;
    case VK_DELETE: return 0x153;
    case 0xBA: return 0x27;
    case 0xBB: return 0x0D;
    case 0xBC: return 0x33;
    case 0xBD: return 0x0C;
    case 0xBE: return 0x34;
    case 0xBF: return 0x35;
    case 0xC0: return 0x29;
    case 0xDB: return 0x1A;
    case 0xDC: return 0x2B;
    case 0xDD: return 0x1B;
    case 0xDE: return 0x28;
    // An unknown key still gets its message from InjectKey, with a zero scan code field.
    default: return 0;
    }
}

HWND KeyTarget() {
    if (HWND f = FocusWindow()) return f;
    return ActiveWindow();
}

void QueueChar(unsigned char c) {
    HWND target = KeyTarget();
    // With neither a focus nor an active window the character is dropped.
    if (!target) return;
    InputEvent ev;
    ev.msg = MakeMessage(target, WM_CHAR, c, 1);
    QueueInput(ev);
}

}  // namespace

void ApplyKeyChange(int vk, bool down) { Change(KeyState().sync, vk, down); }

bool SyncKeyDown(int vk) { return (KeyState().sync[static_cast<std::size_t>(vk & 0xFF)] & 0x80) != 0; }

bool AsyncKeyDown(int vk) { return (KeyState().async[static_cast<std::size_t>(vk & 0xFF)] & 0x80) != 0; }

void ChangeAsyncKey(int vk, bool down) { Change(KeyState().async, vk, down); }

void ResetKeys() { KeyState() = Keys{}; }

}  // namespace w16::user

namespace w16::sys {

void InjectKey(UINT vk, bool down) {
    using namespace w16::user;
    int key = vk & 0xFF;
    // Must be read before the table changes: it tells a repeat from a first press, which becomes
    // bit 30 below.
    bool wasDown = AsyncKeyDown(key);
    ChangeAsyncKey(key, down);
    // Read after the change, so releasing Alt already finds it up; the test for VK_MENU below is
    // what keeps that release a system key.
    bool alt = AsyncKeyDown(VK_MENU);
    bool ctrl = AsyncKeyDown(VK_CONTROL);
    // F10 and keys pressed with Alt (but not AltGr-like Ctrl+Alt) are system keys.
    bool sys = key == VK_F10 || key == VK_MENU || (alt && !ctrl);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    unsigned scan = ScanCode(key);
    // Repeat count 1, scan code in bits 16 to 23, then extended, Alt, previous state and release
    // flags. With scan code 0x1E and no Alt, a first press gives 0x001E0001 and the release
    // 0xC01E0001; scan code 0x14B pressed gives 0x014B0001.
    DWORD lp = 1u | ((scan & 0xFFu) << 16) | ((scan & 0x100u) ? (1u << 24) : 0u) | (alt ? (1u << 29) : 0u) |
               ((wasDown || !down) ? (1u << 30) : 0u) | (down ? 0u : (1u << 31));
    HWND target = KeyTarget();
    // No message will carry this change, so the sync table takes it now; otherwise the two tables
    // would drift apart.
    if (!target) {
        ApplyKeyChange(key, down);
        return;
    }
    InputEvent ev;
    ev.msg = MakeMessage(target, msg, static_cast<WPARAM>(key), static_cast<LPARAM>(lp));
    ev.vk = key;
    ev.down = down;
    QueueInput(ev);
}

void InjectText(const std::string& text) {
    using namespace w16::user;
    // Unsigned, so that bytes above 0x7F stay 128 to 255 rather than turning negative.
    for (unsigned char c : text) {
        int vk = 0;
        bool shift = false;
        // A character without a key skips the key tables and arrives as a bare WM_CHAR.
        if (!KeyFor(c, vk, shift)) {
            QueueChar(c);
            continue;
        }
        // A Shift that is already held is neither pressed again nor released. Otherwise '!'
        // becomes four events: Shift down, 1 down, 1 up, Shift up.
        bool pressShift = shift && !AsyncKeyDown(VK_SHIFT);
        if (pressShift) InjectKey(VK_SHIFT, true);
        InjectKey(static_cast<UINT>(vk), true);
        InjectKey(static_cast<UINT>(vk), false);
        if (pressShift) InjectKey(VK_SHIFT, false);
    }
}

}  // namespace w16::sys

using namespace w16;
using namespace w16::user;

BOOL WINAPI TranslateMessage(const MSG FAR* lpmsg) {
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN)) return FALSE;
    int vk = lpmsg->wParam & 0xFF;
    // Caps Lock counts by its toggle bit, not by whether the key is held.
    bool caps = (KeyState().sync[VK_CAPITAL] & 0x01) != 0;
    // Ctrl is ignored while Alt is down, so Ctrl+Alt with a letter gives the letter and not a
    // control code.
    int ch = CharOf(vk, SyncKeyDown(VK_SHIFT), caps, SyncKeyDown(VK_CONTROL) && !SyncKeyDown(VK_MENU));
    if (ch < 0) return FALSE;
    UINT msg = lpmsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return PostMessage(lpmsg->hwnd, msg, static_cast<WPARAM>(ch & 0xFF), lpmsg->lParam);
}

INT16 WINAPI GetKeyState(INT16 vkey) {
    std::uint8_t v = KeyState().sync[static_cast<std::size_t>(vkey & 0xFF)];
    // The sign bit means down and bit 0 toggled: a key both held and toggled returns 0xFF81, a
    // negative number.
    return static_cast<INT16>(((v & 0x80) ? 0xFF80 : 0) | (v & 0x01));
}

INT16 WINAPI GetAsyncKeyState(INT16 vkey) {
    return AsyncKeyDown(vkey) ? static_cast<INT16>(0x8000) : static_cast<INT16>(0);
}
