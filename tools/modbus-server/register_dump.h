// Which holding registers have been written, and the dump text of them.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "server_options.h"

namespace mbserver {

class RegisterDump {
public:
    explicit RegisterDump(const std::uint16_t* registers) : registers_(registers) {}

    void mark_written(int start, int count);

    // "dump begin", one "REG VALUE" line per register, "dump end": the given
    // ranges, or every register written so far.
    std::string text(const std::optional<RegisterRanges>& ranges) const;

    // Writes the dump to path through a temporary file and a rename, so a
    // reader never sees half a dump. False when the file cannot be written.
    bool write_file(const std::string& path, const std::optional<RegisterRanges>& ranges) const;

private:
    const std::uint16_t* registers_;
    std::bitset<65536> written_;
};

}  // namespace mbserver
