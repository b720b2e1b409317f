#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quaivex::wifi {

// Fills the span with unpredictable bytes. Injected so that tests and the fuzzer can be repeatable.
using RandomSource = std::function<void(std::span<std::uint8_t>)>;

// The kernel's cryptographic random generator.
RandomSource system_random_source();

std::string lower_hex(std::span<const std::uint8_t> bytes);

// `byte_count` random bytes written as lower-case hexadecimal (twice as many characters).
std::string random_hex(const RandomSource& random, std::size_t byte_count);

// Compares every byte of both texts before deciding, so timing reveals nothing but the lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace quaivex::wifi
