// kernel_fixture.h - a test fixture for the kernel's calls made straight
// from the test thread: the platform is reset after each test, and what a
// test leaves alive or any misuse it causes fails it.
#pragma once

#include "clean_platform.h"
#include "kernel/core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class KernelTest : public w16test::CleanPlatformTest {
protected:
    void SetUp() override {
        CleanPlatformTest::SetUp();
        w16::SetClockMode(w16::ClockMode::Virtual, 0);
    }
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "w16kernel.XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
