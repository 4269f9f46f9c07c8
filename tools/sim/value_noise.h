// Deterministic noise: the same seed, stream and time always give the same
// value, however the frames happen to be paced. Streams separate the sensors
// and the measured quantities from each other.
#pragma once

#include <cstdint>

namespace tqv::sim {

// A well-mixed 64-bit hash of three numbers.
std::uint64_t hash3(std::uint64_t a, std::uint64_t b, std::uint64_t c);

// A uniform number in [0, 1) from the hash of three numbers.
double unit_hash(std::uint64_t a, std::uint64_t b, std::uint64_t c);

// Smooth noise in [-1, 1]: random values at `knots_per_second` knots joined
// by a cosine-shaped curve, so values drift instead of jumping.
double smooth_noise(std::uint64_t seed, std::uint64_t stream, double t, double knots_per_second);

}  // namespace tqv::sim
