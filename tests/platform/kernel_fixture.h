// kernel_fixture.h - a test fixture for the kernel's calls made straight
// from the test thread: the platform is reset after each test, and what a
// test leaves alive or any misuse it causes fails it.
#pragma once

#include "kernel/core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        w16::ResetPlatform();
        w16::SetClockMode(w16::ClockMode::Virtual, 0);
    }
    void TearDown() override {
        std::vector<w16::LiveResource> live = w16::ListLive();
        std::vector<std::string> misuse = w16::TakeMisuse();
        if (!expectLeftovers_) {
            EXPECT_TRUE(live.empty()) << "still alive:\n" << w16::FormatLive(live);
            EXPECT_TRUE(misuse.empty()) << "misuse: " << (misuse.empty() ? "" : misuse.front());
        }
        w16::ResetPlatform();
    }
    // For tests that make misuse or leaks on purpose and check them.
    void ExpectLeftovers() { expectLeftovers_ = true; }

private:
    bool expectLeftovers_ = false;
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
