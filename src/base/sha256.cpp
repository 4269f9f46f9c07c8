/*
 * Computes SHA-256 digests, HMAC-SHA256 over them, and PBKDF2-SHA256 on top of HMAC, which the
 * password module uses. Sha256 gathers input into 64-byte blocks and compresses each full block
 * into its eight-word state; finish pads the message and reads the state out. hmac_sha256 runs two
 * Sha256 objects, and pbkdf2_sha256 calls hmac_sha256 once per iteration for each 32-byte block.
 */
#include "base/sha256.h"

#include <cstring>
#include <string>

namespace tqv {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1..31, as in every call here; a shift by 32 is undefined in C++.
std::uint32_t rotr(std::uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

class Sha256 {
public:
    void update(const std::uint8_t* data, std::size_t len)
    {
        // Counts the bytes of the whole message, for the length that finish appends.
        total_ += len;
        while (len > 0) {
            // Takes at most what still fits in the block, so a long input is compressed block by
            // block.
            const std::size_t take = std::min(len, sizeof block_ - used_);
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            len -= take;
            if (used_ == sizeof block_) {
                compress();
                used_ = 0;
            }
        }
    }
    void update(std::string_view s) { update(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

    // Meant as the last call on an object: the padding goes in through update, and the state is
    // not reset afterwards.
    Sha256Digest finish()
    {
        // Taken before the padding, because update counts the padding bytes as well.
        const std::uint64_t bits = total_ * 8;
        const std::uint8_t one = 0x80;
        update(&one, 1);
        const std::uint8_t zero = 0;
        // Zeros until 56 bytes are used, leaving 8 for the length. A 3-byte message gets 0x80 at
        // byte 3 and zeros up to 56; a 60-byte message reaches 61, fills and compresses that
        // block, then takes 56 zeros in a new one.
        while (used_ != 56)
            update(&zero, 1);
        std::uint8_t len[8];
        for (int i = 0; i < 8; ++i)
            len[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        update(len, 8);
        Sha256Digest out{};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                out[static_cast<std::size_t>(4 * i + b)] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * b));
        return out;
    }

private:
    void compress()
    {
        std::uint32_t w[64];
        // The block's 16 words are read big-endian; the other 48 are expanded from them.
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t(block_[4 * i]) << 24) | (std::uint32_t(block_[4 * i + 1]) << 16) |
                   (std::uint32_t(block_[4 * i + 2]) << 8) | std::uint32_t(block_[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] +
                                     w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The round results are added into the state, so each block builds on all blocks before
        // it.
        h_[0] += a;
        h_[1] += b;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
        h_[5] += f;
        h_[6] += g;
        h_[7] += h;
    }

    std::uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t block_[64]{};
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
};

std::string_view as_text(const Sha256Digest& d)
{
    // A view over the digest's bytes, so a digest can serve as the next HMAC message.
    return {reinterpret_cast<const char*>(d.data()), d.size()};
}

}  // namespace

Sha256Digest sha256(std::string_view data)
{
    Sha256 h;
    h.update(data);
    return h.finish();
}

Sha256Digest hmac_sha256(std::string_view key, std::string_view message)
{
    std::uint8_t k[64]{};
    // A key over 64 bytes is replaced by its 32-byte digest; a shorter key is padded with zeros to
    // 64.
    if (key.size() > 64) {
        const auto d = sha256(key);
        std::memcpy(k, d.data(), d.size());
    } else {
        std::memcpy(k, key.data(), key.size());
    }
    std::uint8_t ipad[64], opad[64];
    // The key is XORed with each pad byte; the message is hashed behind the inner pad, and that
    // digest hashed again behind the outer pad.
    for (int i = 0; i < 64; ++i) {
        ipad[i] = static_cast<std::uint8_t>(k[i] ^ 0x36);
        opad[i] = static_cast<std::uint8_t>(k[i] ^ 0x5c);
    }
    Sha256 inner;
    inner.update(ipad, 64);
    inner.update(message);
    const auto inner_digest = inner.finish();
    Sha256 outer;
    outer.update(opad, 64);
    outer.update(inner_digest.data(), inner_digest.size());
    return outer.finish();
}

std::vector<std::uint8_t> pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                                        std::size_t length)
{
    std::vector<std::uint8_t> out;
    // Each pass makes 32 bytes; for the password module's 24 bytes one block is enough and its
    // last 8 bytes are dropped.
    for (std::uint32_t block = 1; out.size() < length; ++block) {
        std::string msg(salt);
        // The block number follows the salt as 4 bytes, most significant first: block 1 appends 00
        // 00 00 01.
        for (int b = 3; b >= 0; --b)
            msg.push_back(static_cast<char>((block >> (8 * b)) & 0xFF));
        Sha256Digest u = hmac_sha256(password, msg);
        Sha256Digest t = u;
        // An iterations value of 0 gives the same key as 1, since this loop then does not run.
        for (unsigned i = 1; i < iterations; ++i) {
            // The password is the HMAC key in every round, so a password over 64 bytes is hashed
            // again each time.
            u = hmac_sha256(password, as_text(u));
            for (std::size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        for (std::size_t j = 0; j < t.size() && out.size() < length; ++j)
            out.push_back(t[j]);
    }
    return out;
}

}  // namespace tqv
