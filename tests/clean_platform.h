// clean_platform.h - the fixture of tests that call the platform straight
// from the test thread: the platform is reset before each test, and what a
// test leaves alive or any misuse it causes fails it; then the platform is
// reset again for the next one.
#pragma once

#include "driver/driver.h"

#include <gtest/gtest.h>

namespace w16test {

class CleanPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { w16::ResetPlatform(); }
    void TearDown() override {
        if (expectLeftovers_)
            w16::TakeMisuse();
        else
            w16::driver::ExpectNothingLeft();
        w16::ResetPlatform();
    }
    // For tests that make misuse or leaks on purpose and check them.
    void ExpectLeftovers() { expectLeftovers_ = true; }

private:
    bool expectLeftovers_ = false;
};

}  // namespace w16test
