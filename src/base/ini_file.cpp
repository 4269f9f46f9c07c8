#include "base/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "base/debug_trace.h"

namespace tqv {
namespace {

// A configuration file is a few kilobytes; a file beyond this is not read
// further, so a damaged or hostile file cannot make the station grow.
constexpr std::size_t kMaxIniBytes = 4u << 20;

struct Lines {
    std::vector<std::string> lines;
    bool crlf = false;
    bool truncated = false;
};

std::optional<Lines> load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in small pieces up to the cap: every key read loads the file, so
    // the buffer must follow the file's size, not the cap's.
    std::string data;
    char chunk[8192];
    while (data.size() <= kMaxIniBytes) {
        in.read(chunk, sizeof chunk);
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        data.append(chunk, static_cast<std::size_t>(got));
    }
    Lines out;
    if (data.size() > kMaxIniBytes) {
        data.resize(kMaxIniBytes);
        out.truncated = true;
    }
    out.crlf = data.find("\r\n") != std::string::npos;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t nl = data.find('\n', start);
        if (nl == std::string::npos)
            nl = data.size();
        std::string line = data.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.lines.push_back(std::move(line));
        start = nl + 1;
    }
    return out;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "[name]" gives name; anything else is not a section header.
std::optional<std::string_view> section_name(std::string_view line)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Index range [first, last) of the lines of the section, or nullopt.
struct SectionRange {
    std::size_t header;
    std::size_t first;
    std::size_t last;
};

std::optional<SectionRange> find_section(const std::vector<std::string>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = section_name(lines[i]);
        if (!name || !iequals(*name, section))
            continue;
        std::size_t j = i + 1;
        while (j < lines.size() && !section_name(lines[j]))
            ++j;
        return SectionRange{i, i + 1, j};
    }
    return std::nullopt;
}

std::optional<std::size_t> find_key(const std::vector<std::string>& lines, const SectionRange& r, std::string_view key)
{
    const std::string_view wanted = trim(key);
    for (std::size_t i = r.first; i < r.last; ++i) {
        const std::string_view line = lines[i];
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (iequals(trim(line.substr(0, eq)), wanted))
            return i;
    }
    return std::nullopt;
}

// A value must stay on its line: line breaks and NUL become blanks.
std::string one_line(std::string_view value)
{
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return v;
}

bool write_atomically(const std::string& path, const std::string& content)
{
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        debug_trace("ini: cannot create a temporary file beside " + path + ": " + std::strerror(errno));
        return false;
    }
    // Keep the permissions of the existing file; a new one gets the usual 0644.
    struct stat st {};
    fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    std::size_t done = 0;
    bool ok = true;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(name.data(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        debug_trace("ini: cannot write " + path + ": " + std::strerror(errno));
        ::unlink(name.data());
    }
    return ok;
}

}  // namespace

IniFile::IniFile(std::string path, std::string section) : path_(std::move(path)), section_(std::move(section)) {}

std::string IniFile::read(std::string_view key) const
{
    const auto file = load(path_);
    if (!file)
        return {};
    const auto range = find_section(file->lines, section_);
    if (!range)
        return {};
    const auto at = find_key(file->lines, *range, key);
    if (!at)
        return {};
    const std::string& line = file->lines[*at];
    const std::string_view value = trim(std::string_view(line).substr(line.find('=') + 1));
    return std::string(value.substr(0, kIniValueMax));
}

bool IniFile::write(std::string_view key, std::string_view value)
{
    auto file = load(path_);
    // A file that exists but cannot be read must not be replaced by one that
    // holds only this key.
    struct stat st {};
    if (!file && ::stat(path_.c_str(), &st) == 0) {
        debug_trace("ini: " + path_ + " exists but cannot be read; not rewritten");
        return false;
    }
    Lines lines = file ? std::move(*file) : Lines{};
    if (lines.truncated) {
        debug_trace("ini: " + path_ + " is larger than a configuration file can be; not rewritten");
        return false;
    }
    // A file ending in a line break loads with an empty last line; drop it so
    // rewriting does not add blank lines.
    if (!lines.lines.empty() && lines.lines.back().empty())
        lines.lines.pop_back();

    const std::string entry = std::string(trim(key)) + "=" + one_line(value);
    auto range = find_section(lines.lines, section_);
    if (!range) {
        lines.lines.push_back("[" + section_ + "]");
        lines.lines.push_back(entry);
    } else if (auto at = find_key(lines.lines, *range, key)) {
        lines.lines[*at] = entry;
    } else {
        // Append after the section's last non-blank line.
        std::size_t insert_at = range->last;
        while (insert_at > range->first && trim(lines.lines[insert_at - 1]).empty())
            --insert_at;
        lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(insert_at), entry);
    }

    const char* eol = lines.crlf ? "\r\n" : "\n";
    std::string content;
    for (const auto& l : lines.lines) {
        content += l;
        content += eol;
    }
    return write_atomically(path_, content);
}

}  // namespace tqv
