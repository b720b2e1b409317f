// The memory functions the compiler may call for copies and zero-fills, which a module without a C
// library must bring itself. Built with -fno-builtin, so these loops are not turned back into calls
// to themselves.
#include <stddef.h>

extern "C" {

void* memset(void* destination, int value, size_t size) {
  auto* bytes = static_cast<unsigned char*>(destination);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(value);
  return destination;
}

void* memcpy(void* destination, const void* source, size_t size) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < size; ++i) to[i] = from[i];
  return destination;
}

void* memmove(void* destination, const void* source, size_t size) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to < from) {
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
  } else {
    for (size_t i = size; i > 0; --i) to[i - 1] = from[i - 1];
  }
  return destination;
}

}  // extern "C"
