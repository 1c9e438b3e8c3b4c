#pragma once

#include <cstddef>
#include <string>

namespace qv {

// Reserves room for `size` bytes in an empty `text`. Texts of many megabytes
// are backed by huge pages where the system offers them: touching fresh memory
// page by page costs more than reading or copying the text itself.
void ReserveText(std::string &text, std::size_t size);

// Asks for huge pages behind the `size` bytes at `data`, a fresh buffer not
// yet written to, when it is large enough to gain from them.
void AdviseHugePages(void *data, std::size_t size);

}  // namespace qv
