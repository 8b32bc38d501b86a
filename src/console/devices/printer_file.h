// The printer port as a file or device, opened for appending at the first byte sent.
#pragma once

#include <string>

#include "console/devices/devices.h"

namespace numcross {

class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string path) : path_(std::move(path)) {}  // "-" is standard output
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    void send(std::string_view bytes) override;
    const std::string& path() const { return path_; }

private:
    void open();
    std::string path_;
    int fd_ = -1;
};

// The printer's report of a failed write, from its error number.
const char* printerMessage(int error);

}  // namespace numcross
