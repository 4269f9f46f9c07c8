// The station's configuration file: one INI section, keys compared without
// regard to case, values read into a 70-character buffer (so at most 69
// characters come back). Nothing is cached: every read goes to the file.
// Every write rewrites the file atomically (temporary file, then rename), so a
// crash never leaves half a configuration; lines the station does not know
// are kept as they stand.
#pragma once

#include <string>
#include <string_view>

#include "base/product.h"

namespace tqv {

inline constexpr std::size_t kIniValueMax = 69;

class IniFile {
public:
    explicit IniFile(std::string path, std::string section = kAppTitle);

    // The key's value with blanks around it removed, cut to 69 characters;
    // empty when the key or the file is missing.
    std::string read(std::string_view key) const;

    // Sets the key's value (replacing it whatever the case of its name, else
    // appending it to the section; the section and the file are created when
    // missing). Returns false when the file could not be written; the station
    // ignores the result, the debug trace says why.
    bool write(std::string_view key, std::string_view value);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string section_;
};

}  // namespace tqv
