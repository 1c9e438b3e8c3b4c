#pragma once

// Whether a text can be held and shown before any of it is allocated: a text
// larger than the memory the machine has free would end the program in the
// middle of a load.

#include <cstdint>
#include <string_view>

#include "services/files.h"

namespace qv {

// The memory this process can still take, in bytes: what the system has free
// (with its swap), capped by the memory limit of the process's control group
// and by its address-space limit.
std::uint64_t AvailableMemory();

// The memory that loading and showing a text takes at its peak, in bytes: its
// copies on the way in and the text area's document, whose every line costs
// a fixed amount besides its characters.
std::uint64_t MemoryToShowText(std::uint64_t bytes, std::uint64_t lineBreaks);

// The line breaks of `text`: CR LF pairs, lone CRs and lone LFs.
std::uint64_t CountLineBreaks(std::string_view text);

// Succeeds when a file of `fileSize` bytes, shown as a text of `shownBytes`
// bytes with `lineBreaks` line breaks, can be held and shown with `available`
// bytes of memory; otherwise fails with a reason that gives the file's size,
// what showing it needs and what is free.
FileStatus CheckTextFits(std::uint64_t fileSize, std::uint64_t shownBytes,
                         std::uint64_t lineBreaks, std::uint64_t available);
// Before a file is read: its bytes as they stand, against the memory free now.
FileStatus CheckFileFits(std::uint64_t fileSize);
// Once a file is read: `shown`, the text made of it for a text area.
FileStatus CheckShownTextFits(std::uint64_t fileSize, std::string_view shown);

}  // namespace qv
