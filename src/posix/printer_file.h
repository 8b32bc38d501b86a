// SPDX-License-Identifier: MIT
// The printer port as a file or device, opened for appending at the first byte sent. A regular
// file is locked (flock) for the length of each printout, so that games printing to one file
// at once each get their printouts in whole; a device takes its lines as they come.
#pragma once

#include <optional>
#include <string>

#include "devices/devices.h"

namespace numcross {

class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string path) : path_(std::move(path)) {}  // "-" is standard output
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    std::size_t send(std::string_view bytes, double maxWait) override;
    bool beginPrintout(double maxWait) override;
    void endPrintout() override;
    const std::string& path() const { return path_; }

private:
    void open();
    // What the device took of the bytes at once, or nothing when it has no room.
    std::optional<std::size_t> write(std::string_view bytes);
    std::string path_;
    int fd_ = -1;
    bool nonBlocking_ = false;
    bool regularFile_ = false;
    bool locked_ = false;
};

// The printer's report of a failed write, from its error number.
const char* printerMessage(int error);

}  // namespace numcross
