// Writing a picture file without destroying what the run did not make. A
// picture that replaces a regular file, or makes a new one, is written to a
// temporary file in the same folder and renamed into place only once it is
// complete, so a failed write leaves the old file as it was and nothing new
// behind. Anything else already at the path (a device, a named pipe) is
// written in place and never removed.
#pragma once

#include <cstdio>
#include <string>

class PictureFile {
public:
    PictureFile() = default;
    // Removes the temporary file of a write that did not finish.
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Opens the stream the picture is written to. False with
    // "cannot write 'PATH': reason" when it cannot.
    bool open(const std::string& path, std::string& error);
    std::FILE* stream() const { return stream_; }
    // Closes the stream and puts the picture in place. False with a message
    // when a write or the rename failed; the temporary file is then gone.
    bool finish(std::string& error);

private:
    void discard();

    std::string path_;       // as the caller named it, for messages
    std::string target_;     // the file replaced, links followed
    std::string temporary_;  // empty: written in place
    std::FILE* stream_ = nullptr;
};

// Whether a PictureFile can be written at `path`, found out by trying what
// it will do: the file itself is opened for writing (made and removed again
// when it did not exist; one that did is left as it was) and, unless it is
// written in place, a temporary file is made beside it and removed. False
// with the reason ("folder '…' does not exist", "'…' is a directory",
// "cannot write '…': " and the system's reason).
bool canWrite(const std::string& path, std::string& reason);
