#pragma once

// Reading a text area into a buffer that is kept from one reading to the next.

#include <string>

namespace qv {

class TextArea;

// Puts the area's whole text into `out`, exactly as TextArea::Text() gives it
// (every line break as CR LF), reusing the buffer of `out` when it is large
// enough. The document is read in slices of `sliceLength` characters, so no
// copy of the whole document is made on the way: for a text of tens of
// megabytes the fresh memory would cost more than the reading itself.
void ReadTextAreaInto(const TextArea &area, std::string &out, int sliceLength = 1 << 20);

}  // namespace qv
