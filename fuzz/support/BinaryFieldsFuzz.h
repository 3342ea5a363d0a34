// The layout of the binary-fields harness's inputs, shared with the seed maker that writes them: the
// engine file header of a format of its own, then fields, each after a tag byte that names it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

constexpr char kFieldsMagic[] = "HVFLD";
constexpr std::uint32_t kFieldsOldestVersion = 1;
constexpr std::uint32_t kFieldsVersion = 2;

// A tag is taken modulo the count, so that every byte names a field.
enum class FieldTag : std::uint8_t {
    Narrow,   // short string
    Wide,     // short string of UTF-16 units
    Bool,     // one byte
    Int,      // u32
    Float,    // f32
    Strings,  // u8 count, then that many narrow short strings into a table of kStringTableSize
    Seek,     // u8 origin, i32 offset
    Block,    // u8 count, then up to that many bytes, a short read allowed
};
constexpr std::uint8_t kFieldTagCount = 8;

// Seeks can make a file read its fields over and over; every read ends here.
constexpr std::uint32_t kMaxFields = 512;
constexpr std::size_t kStringTableSize = 16;

}  // namespace FuzzSupport
