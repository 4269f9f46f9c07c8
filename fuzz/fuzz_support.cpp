/*
 * Implements the shared fuzz helpers: the byte reader hands out control bytes and pieces without
 * reading past the input, one scratch directory is created on first use and kept for the process,
 * and a failed check aborts so libFuzzer keeps the input.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/debug_trace.h"

namespace tqv::fuzz {

namespace fs = std::filesystem;

std::uint8_t ByteStream::byte()
{
    // Past the end this yields 0 instead of failing, so a short input still supplies every control
    // byte.
    return empty() ? 0 : static_cast<std::uint8_t>(data_[pos_++]);
}

std::string_view ByteStream::take(std::size_t n)
{
    // Clamping the start keeps substr from throwing, and the piece is cut to the bytes left, so
    // pos_ never moves beyond the end.
    const std::string_view piece = data_.substr(std::min(pos_, data_.size()), n);
    pos_ += piece.size();
    return piece;
}

namespace {

fs::path scratch_parent()
{
    if (const char* env = std::getenv("TQV_FUZZ_TMPDIR"); env && *env)
        return env;
    std::error_code ec;
    // /dev/shm is used only when it is a directory this process may write to.
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// Removes the directory when the process ends normally (libFuzzer's time
// limit); after a crash the script's parent directory is removed instead.
struct Scratch {
    std::string path;
    Scratch()
    {
        // mkdtemp fills in the six X's in place, which is why the template sits in a writable
        // string.
        std::string tmpl = (scratch_parent() / "tqv-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror("tqv fuzz: cannot create a scratch directory");
            std::abort();
        }
        path = tmpl;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const std::string& scratch_dir()
{
    static const Scratch scratch;
    return scratch.path;
}

void renew_dir(const std::string& dir)
{
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    check(!ec, "cannot create a directory in the scratch directory");
}

void silence_debug_trace()
{
    set_debug_trace_sink([](std::string_view) {});
}

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "tqv fuzz: property broken: %s\n", what);
    std::abort();
}

}  // namespace tqv::fuzz
