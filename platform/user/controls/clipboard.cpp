// clipboard.cpp - the clipboard: CF_TEXT only, which is all the platform's
// windows exchange. SetClipboardData takes the block it is given (the
// clipboard owns it from then on, so it is copied and freed); the block
// GetClipboardData hands out lives until the clipboard is closed.
#include "user/controls/clipboard.h"

#include "win16.h"

#include <cstring>
#include <optional>

namespace w16::user::clipboard {

namespace {

struct Clipboard {
    std::optional<std::string> text;
    HWND openedBy = 0;
    bool open = false;
    HGLOBAL handedOut = 0;  // the block of the last GetClipboardData
};

Clipboard& TheClipboard() {
    static Clipboard c;
    return c;
}

void FreeHandedOut() {
    if (TheClipboard().handedOut) GlobalFree(TheClipboard().handedOut);
    TheClipboard().handedOut = 0;
}

}  // namespace

bool HasText() { return TheClipboard().text.has_value(); }

std::string Text() { return TheClipboard().text.value_or(std::string()); }

void SetText(std::string_view text) { TheClipboard().text = std::string(text); }

void Reset() {
    FreeHandedOut();
    TheClipboard() = Clipboard{};
}

}  // namespace w16::user::clipboard

using namespace w16::user::clipboard;

BOOL WINAPI OpenClipboard(HWND hwnd) {
    if (TheClipboard().open) return FALSE;
    TheClipboard().open = true;
    TheClipboard().openedBy = hwnd;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
    if (!TheClipboard().open) return FALSE;
    FreeHandedOut();
    TheClipboard().open = false;
    TheClipboard().openedBy = 0;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    if (!TheClipboard().open) return FALSE;
    FreeHandedOut();
    TheClipboard().text.reset();
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData) {
    if (!TheClipboard().open || uFormat != CF_TEXT || !hData) return 0;
    const char* p = static_cast<const char*>(GlobalLock(hData));
    if (!p) return 0;
    std::size_t n = strnlen(p, GlobalSize(hData));
    TheClipboard().text = std::string(p, n);
    GlobalUnlock(hData);
    GlobalFree(hData);
    return hData;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
    if (!TheClipboard().open || uFormat != CF_TEXT || !TheClipboard().text) return 0;
    FreeHandedOut();
    const std::string& t = *TheClipboard().text;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(t.size() + 1));
    if (!h) return 0;
    if (char* p = static_cast<char*>(GlobalLock(h))) {
        std::memcpy(p, t.c_str(), t.size() + 1);
        GlobalUnlock(h);
    }
    TheClipboard().handedOut = h;
    return h;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat) { return uFormat == CF_TEXT && TheClipboard().text.has_value(); }
