/*
 * Maps integers to deterministic pseudo-random values: splitmix scrambles one 64-bit word, hash3
 * chains it over three words, unit_hash scales the hash into [0, 1), and smooth_noise blends the
 * values of two neighbouring integer knots with a cosine weight.
 */
#include "value_noise.h"

#include <cmath>

namespace tqv::sim {

namespace {

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t hash3(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return splitmix(splitmix(splitmix(a) ^ b) ^ c);
}

double unit_hash(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    // The top 53 bits fit a double's mantissa exactly, so the result is a multiple of 2^-53 that
    // stays below 1.
    return static_cast<double>(hash3(a, b, c) >> 11) * 0x1.0p-53;
}

double smooth_noise(std::uint64_t seed, std::uint64_t stream, double t, double knots_per_second) {
    // Negative times clamp to 0, so every time before the start reads knot 0.
    const double x = (t < 0 ? 0 : t) * knots_per_second;
    const double knot = std::floor(x);
    const double frac = x - knot;
    const auto k = static_cast<std::uint64_t>(knot);
    const double a = unit_hash(seed, stream, k) * 2.0 - 1.0;
    const double b = unit_hash(seed, stream, k + 1) * 2.0 - 1.0;
    const double w = (1.0 - std::cos(frac * 3.14159265358979323846)) / 2.0;
    return a + (b - a) * w;
}

}  // namespace tqv::sim
