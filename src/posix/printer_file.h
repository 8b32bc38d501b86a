// SPDX-License-Identifier: MIT
// The printer port as a file or device, opened for appending at the first byte sent. A regular
// file is locked (flock) for the length of each printout, so that games printing to one file
// at once each get their printouts in whole; a device takes its lines as they come.
//
// A name ending in .txt or .pdf is a device that renders the printer's bytes for a person: .txt
// appends the same lines in UTF-8 with LF ends; .pdf holds the last whole printout as a puzzle
// sheet, written beside the file and renamed over it as the printout's last line comes, so that
// a printout cut short (by F1 or F9) writes none.
#pragma once

#include <optional>
#include <string>

#include "devices/devices.h"

namespace numcross {

enum class Rendition { exact, text, pdf };
Rendition renditionOf(const std::string& path);

class FilePrinter : public PrinterPort {
public:
    explicit FilePrinter(std::string path) : path_(std::move(path)), rendition_(renditionOf(path_)) {}  // "-" is standard output
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    std::size_t send(std::string_view bytes, double maxWait) override;
    bool beginPrintout(double maxWait) override;
    void endPrintout() override;
    const std::string& path() const { return path_; }

private:
    void open();
    std::size_t sendBytes(std::string_view bytes, double maxWait);  // to the file or device as they are
    std::size_t sendText(std::string_view bytes, double maxWait);
    std::size_t sendPdf(std::string_view bytes);
    // What the device took of the bytes at once, or nothing when it has no room.
    std::optional<std::size_t> write(std::string_view bytes);
    std::string path_;
    Rendition rendition_;
    std::string unsent_;  // text: the rest of a character the device took only part of
    std::string sheet_;   // pdf: the printout so far, from its title line on
    int fd_ = -1;
    bool nonBlocking_ = false;
    bool regularFile_ = false;
    bool locked_ = false;
};

// The printer's report of a failed write, from its error number.
const char* printerMessage(int error);

}  // namespace numcross
