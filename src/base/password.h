// The stop-logging password is kept as a salted PBKDF2-SHA256 key, never in
// the clear. The stored form fits the 69 characters a setting can hold. A
// value that is not in that form is an older plain password and is still
// accepted as it stands.
#pragma once

#include <string>
#include <string_view>

namespace tqv {

inline constexpr unsigned kPasswordIterations = 10000;

// A new stored form with a fresh random salt.
std::string password_store_form(std::string_view plain);
// Same, with a given salt (tests).
std::string password_store_form(std::string_view plain, std::string_view salt, unsigned iterations);

bool is_password_store_form(std::string_view stored);

// Exact, case-sensitive comparison of a typed password with the stored value
// (either form). An empty stored value matches only an empty entry.
bool password_matches(std::string_view stored, std::string_view typed);

}  // namespace tqv
