// saver_session.h - what the saver's driver tests share: a session of
// zorbel.scr with a given command line and control.ini.
#pragma once

#include "driver/driver.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace saversession {

constexpr char kSaverClass[] = "WindowsScreenSaverClass";
constexpr char kSaverSection[] = "Screen Saver.Zorbel";

inline w16::driver::Options SaverOptions(const std::string& commandLine = "/s")
{
    w16::driver::Options options;
    options.modulePath = w16::driver::ZorbelModulePath();
    options.commandLine = commandLine;
    return options;
}

// Writes control.ini into the session's Windows directory; an empty text
// leaves the file out.
inline void WriteControlIni(const w16::driver::Session& session, const std::string& text)
{
    std::filesystem::path dir = session.WindowsDir();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "control.ini") << text;
}

inline std::string SaverSettings(const std::string& lines)
{
    return std::string("[") + kSaverSection + "]\n" + lines;
}

// A session started with the given control.ini (none when empty).
inline std::unique_ptr<w16::driver::Session> StartSession(w16::driver::Options options,
                                                          const std::string& ini = "")
{
    auto session = std::make_unique<w16::driver::Session>(std::move(options));
    if (!ini.empty())
        WriteControlIni(*session, ini);
    session->Start();
    return session;
}

inline HWND SaverWindow(const w16::driver::Session& session)
{
    auto info = session.FindWindowByClass(kSaverClass);
    return info ? info->hwnd : 0;
}

}  // namespace saversession
