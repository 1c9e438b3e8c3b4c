#pragma once

// The wait cursor over every window of the program for as long as a load, a
// save or an import runs; the cursor in use before comes back when it is done.

#include <cstddef>

namespace qv {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // Ends the busy time before the end of the scope, for a message box that
    // follows the work, say. Once only; later calls do nothing.
    void Done();

    // Tests: how many busy times have begun in this run.
    static std::size_t BegunForTesting();

private:
    bool m_busy = true;
};

}  // namespace qv
