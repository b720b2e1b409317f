#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace quaivex {

// Fills the span with unpredictable bytes. Injected so that tests and the fuzzer can be repeatable.
using RandomSource = std::function<void(std::span<std::uint8_t>)>;

// The system's cryptographic random generator.
RandomSource system_random_source();

// `byte_count` random bytes written as lower-case hexadecimal (twice as many characters).
std::string random_hex(const RandomSource& random, std::size_t byte_count);

}  // namespace quaivex
