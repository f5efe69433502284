// kernel_testlib.h - the kernel tests' library (tests/platform/testlib with
// the resources of data/testlib.rc), loaded as a module file.
#pragma once

#include "kernel/core.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string TestLibPath() { return KERNEL_TESTLIB; }

inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the library for one test and releases it at the end.
class LoadedTestLib {
public:
    LoadedTestLib() : h_(w16::LoadModuleFile(TestLibPath())) {}
    ~LoadedTestLib() {
        if (h_ > 32) w16::ReleaseModule(h_);
    }
    LoadedTestLib(const LoadedTestLib&) = delete;
    LoadedTestLib& operator=(const LoadedTestLib&) = delete;
    HINSTANCE get() const { return h_; }

private:
    HINSTANCE h_;
};
