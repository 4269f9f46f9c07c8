/*
 * Turns a password into the stored text "pbkdf2$<iterations>$<salt>$<key>" and checks typed
 * passwords against it. parse splits a stored value into its three parts or rejects it, derive
 * runs PBKDF2-SHA256 over a typed text, and b64 makes the salt and the key printable. With the
 * station's count and sizes the form is 7 + 5 + 1 + 16 + 1 + 32 = 62 characters, under the 69 a
 * setting keeps.
 */
#include "base/password.h"

#include <optional>
#include <random>
#include <vector>

#include "base/sha256.h"
#include "base/text_format.h"

namespace tqv {
namespace {

constexpr std::string_view kPrefix = "pbkdf2$";
// Both sizes are multiples of 3, so their printable forms come out at exactly 16 and 32 characters
// with no partial group.
constexpr std::size_t kSaltBytes = 12;
constexpr std::size_t kKeyBytes = 24;
// 100000 with the station's count of 10000.
constexpr long long kMaxIterations = 10LL * kPasswordIterations;
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 without "=" padding: a last group of 1 byte gives 2 characters, of 2 bytes 3 characters,
// of 3 bytes 4.
std::string b64(const std::uint8_t* data, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; i += 3) {
        std::uint32_t v = std::uint32_t(data[i]) << 16;
        if (i + 1 < n)
            v |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < n)
            v |= data[i + 2];
        out.push_back(kB64[(v >> 18) & 63]);
        out.push_back(kB64[(v >> 12) & 63]);
        if (i + 1 < n)
            out.push_back(kB64[(v >> 6) & 63]);
        if (i + 2 < n)
            out.push_back(kB64[v & 63]);
    }
    return out;
}

std::string b64(std::string_view s)
{
    return b64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Looks at every byte even after a difference, so the time taken depends only on the length; only
// unequal lengths return early.
bool constant_time_equal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return diff == 0;
}

struct Parsed {
    unsigned iterations;
    std::string salt_b64;
    std::string key_b64;
};

std::optional<Parsed> parse(std::string_view stored)
{
    // Any value without the prefix, the empty one included, is not the stored form and is compared
    // as plain text by password_matches.
    if (stored.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    stored.remove_prefix(kPrefix.size());
    const auto d1 = stored.find('$');
    // d2 stays npos when there is no first '$', so the one test covers either separator missing.
    const auto d2 = d1 == std::string_view::npos ? d1 : stored.find('$', d1 + 1);
    if (d2 == std::string_view::npos)
        return std::nullopt;
    // The gate checks at every typed character: a count far above the one the
    // station writes (an edited configuration) would freeze the window, so such
    // a value is not taken as the stored form.
    const long long it = setting_number(stored.substr(0, d1), 0, kMaxIterations + 1);
    if (it < 1 || it > kMaxIterations)
        return std::nullopt;
    return Parsed{static_cast<unsigned>(it), std::string(stored.substr(d1 + 1, d2 - d1 - 1)),
                  std::string(stored.substr(d2 + 1))};
}

// The salt is kept in its printable form and used as such.
std::string derive(std::string_view plain, std::string_view salt_b64, unsigned iterations)
{
    const auto key = pbkdf2_sha256(plain, salt_b64, iterations, kKeyBytes);
    return b64(key.data(), key.size());
}

}  // namespace

std::string password_store_form(std::string_view plain, std::string_view salt, unsigned iterations)
{
    const std::string salt_b64 = b64(salt);
    return std::string(kPrefix) + std::to_string(iterations) + "$" + salt_b64 + "$" +
           derive(plain, salt_b64, iterations);
}

std::string password_store_form(std::string_view plain)
{
    // Each of the 12 salt bytes is the low 8 bits of one random_device draw.
    std::random_device rd;
    std::string salt(kSaltBytes, '\0');
    for (char& c : salt)
        c = static_cast<char>(rd() & 0xFF);
    return password_store_form(plain, salt, kPasswordIterations);
}

bool is_password_store_form(std::string_view stored)
{
    return parse(stored).has_value();
}

bool password_matches(std::string_view stored, std::string_view typed)
{
    const auto p = parse(stored);
    // An older plain value is compared as it stands, so an empty stored value matches only an
    // empty entry.
    if (!p)
        return constant_time_equal(stored, typed);
    // The typed text is derived with the stored salt and count, and the result is compared with
    // the stored key in printable form.
    return constant_time_equal(derive(typed, p->salt_b64, p->iterations), p->key_b64);
}

}  // namespace tqv
