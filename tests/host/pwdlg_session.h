// pwdlg_session.h - what the password dialogs' tests share: a saver session
// of zorbel.scr with a stored password, and the dialogs' ids.
#pragma once

#include "host/host.h"
#include "host/saver_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pwdlg {

// The stored form of a typed password, by the module's own encoding.
inline std::string Encoded(const std::string& typed)
{
    char sz[CB_PASSWORD] = {};
    std::strncpy(sz, typed.c_str(), CCH_PASSWORD_MAX);
    EncodePassword(sz);
    return sz;
}

// control.ini of a saver: its own section with `settings`, and the shared
// password stored as `typed` would be (none when null).
inline std::string Ini(const std::string& settings, const char* typed)
{
    std::string ini = saversession::SaverSettings(settings);
    if (typed)
        ini += "[ScreenSaver]\nPassword=" + Encoded(typed) + "\n";
    return ini;
}

inline std::string Protected(const char* typed) { return Ini("PWProtected=1\n", typed); }

inline std::string ReadControlIni(const w16::driver::Session& s)
{
    std::ifstream in(std::filesystem::path(s.WindowsDir()) / "control.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The prompt and the notice, when they are up.
inline HWND Prompt(const w16::driver::Session& s)
{
    auto d = s.FindDialog(DLG_GET_PASSWORD);
    return d ? d->hwnd : 0;
}

inline HWND Notice(const w16::driver::Session& s)
{
    auto d = s.FindDialog(DLG_INVALID_PASSWORD);
    return d ? d->hwnd : 0;
}

// How many dialogs of a template are up (the task waits while this reads).
inline int CountDialogs(WORD templateId)
{
    int n = 0;
    for (const auto& d : w16::sys::Dialogs())
        n += d.templateName == "#" + std::to_string(templateId);
    return n;
}

}  // namespace pwdlg
