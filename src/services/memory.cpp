#include "services/memory.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include <sys/resource.h>

namespace qv {

namespace {

constexpr std::uint64_t kMB = 1u << 20;
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// Measured with bench_memory: the peak rise of a load into a fresh window, its
// events processed. Texts of long lines take 5.7 bytes per byte (the file's
// bytes, their UTF-16 copy and the document's), a text of 10 MB of ordinary
// lines 8.7; every line adds up to 120 bytes more (its block). The estimate
// stays above every figure measured, the import's kept text included.
constexpr std::uint64_t kBytesPerByte = 7;
constexpr std::uint64_t kBytesPerLine = 200;

// The document of a text area counts its characters in an int, a line break
// being one of them.
constexpr std::uint64_t kLargestDocument = INT_MAX - 1;

// "1,099,511,627,776"
std::string WithSeparators(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// The value of `field` ("MemAvailable:") in /proc/meminfo, in bytes; 0 when missing.
std::uint64_t MemInfo(std::string_view field)
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field)) return std::stoull(line.substr(field.size())) * 1024;
    return 0;
}

// The first number in a file, or kUnlimited when the file cannot be read or
// holds none ("max").
std::uint64_t NumberIn(const std::string &path)
{
    std::ifstream in(path);
    std::uint64_t number = 0;
    return (in >> number) ? number : kUnlimited;
}

// What the process's memory control group still allows, or kUnlimited.
std::uint64_t ControlGroupHeadroom()
{
    std::ifstream cgroups("/proc/self/cgroup");
    std::string line;
    std::uint64_t headroom = kUnlimited;
    while (std::getline(cgroups, line)) {
        // "0::/path" for the unified hierarchy, "4:memory:/path" for the old one.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::uint64_t limit = kUnlimited, usage = 0;
        if (controllers.empty()) {
            limit = NumberIn("/sys/fs/cgroup" + path + "/memory.max");
            usage = NumberIn("/sys/fs/cgroup" + path + "/memory.current");
        } else if (controllers == "memory") {
            limit = NumberIn("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes");
            usage = NumberIn("/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes");
        }
        if (limit != kUnlimited && usage != kUnlimited)
            headroom = std::min(headroom, limit > usage ? limit - usage : 0);
    }
    return headroom;
}

// What the address-space limit still allows, or kUnlimited.
std::uint64_t AddressSpaceHeadroom()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
    std::ifstream in("/proc/self/status");
    std::string line;
    std::uint64_t used = 0;
    while (std::getline(in, line))
        if (line.starts_with("VmSize:")) used = std::stoull(line.substr(7)) * 1024;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t AvailableMemory()
{
    const std::uint64_t free = MemInfo("MemAvailable:") + MemInfo("SwapFree:");
    return std::min({free, ControlGroupHeadroom(), AddressSpaceHeadroom()});
}

std::uint64_t MemoryToShowText(std::uint64_t bytes, std::uint64_t lineBreaks)
{
    return kBytesPerByte * bytes + kBytesPerLine * (lineBreaks + 1);
}

std::uint64_t CountLineBreaks(std::string_view text)
{
    std::uint64_t breaks = 0;
    const char *at = text.data();
    const char *const end = at + text.size();
    while ((at = static_cast<const char *>(std::memchr(at, '\n', end - at)))) {
        ++breaks;
        ++at;
    }
    // A CR counts on its own unless an LF follows it.
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 1))
        if (cr + 1 == text.size() || text[cr + 1] != '\n') ++breaks;
    return breaks;
}

FileStatus CheckTextFits(std::uint64_t fileSize, std::uint64_t shownBytes,
                         std::uint64_t lineBreaks, std::uint64_t available)
{
    const std::string size = "File too large (" + WithSeparators(fileSize) + " bytes): ";
    if (shownBytes > kLargestDocument)
        return FileStatus::Failure(size + "a text area holds at most " +
                                   WithSeparators(kLargestDocument) + " characters");
    const std::uint64_t needed = MemoryToShowText(shownBytes, lineBreaks);
    if (needed > available)
        return FileStatus::Failure(size + "showing it needs about " +
                                   WithSeparators(needed / kMB + 1) + " MB of memory, and " +
                                   WithSeparators(available / kMB) + " MB are free");
    return FileStatus::Success();
}

FileStatus CheckFileFits(std::uint64_t fileSize)
{
    return CheckTextFits(fileSize, fileSize, 0, AvailableMemory());
}

FileStatus CheckShownTextFits(std::uint64_t fileSize, std::string_view shown)
{
    return CheckTextFits(fileSize, shown.size(), CountLineBreaks(shown), AvailableMemory());
}

}  // namespace qv
