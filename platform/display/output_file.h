// output_file.h - a file made whole or not at all: written under a
// temporary name beside the target and renamed over it only when complete,
// so an existing file stays as it was until then, and a run that fails or
// is stopped leaves no half-written file under the final name.
#pragma once

#include <string>

namespace w16::display {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file; false and a one-line reason when the
    // target's folder does not take it.
    bool Create(const std::string& target, std::string& error);
    const std::string& TempPath() const { return temp_; }
    // The temporary file's descriptor, open for writing; Release hands it
    // over to a writer that closes it.
    int Release();
    // Renames the complete file into place; false and a reason when that
    // fails (the temporary file is then removed).
    bool Commit(std::string& error);

private:
    std::string target_, temp_;
    int fd_ = -1;
};

}  // namespace w16::display
