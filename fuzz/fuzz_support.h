// What the fuzz targets share: a reader that cuts the input into control
// bytes and pieces, a scratch directory for the files a target writes, a
// debug trace that keeps quiet, and a check that stops the run with a message
// when a property of the code under test does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tqv::fuzz {

class ByteStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return pos_ >= data_.size(); }
    // The next byte; 0 once the input is used up.
    std::uint8_t byte();
    // The next n bytes, or as many as are left.
    std::string_view take(std::size_t n);
    std::string_view rest() { return take(data_.size()); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// A directory of this process, on a RAM disk when there is one (the targets
// write and sync files on every input). TQV_FUZZ_TMPDIR names the parent;
// scripts/fuzz.sh points it at a directory it removes afterwards.
const std::string& scratch_dir();

// Empties `dir` (a directory below scratch_dir()) and creates it again.
void renew_dir(const std::string& dir);

// Lines of the debug trace are dropped: bad input writes one per input and
// would bury libFuzzer's own output.
void silence_debug_trace();

// Aborts with `what` when `ok` is false; libFuzzer keeps the input.
void check(bool ok, const char* what);

}  // namespace tqv::fuzz
