#pragma once
// The file boundary between Windows-1252 files and the engine's UTF-8 strings.
#include <cstddef>
#include <string>
#include <string_view>

namespace calv {

// Every byte maps to one code point; the five bytes the code page leaves undefined map to the
// C1 control of the same number, so any file decodes and encodes back byte for byte.
std::string Cp1252ToUtf8(std::string_view bytes);
// One byte of it: the bytes of its UTF-8 form, written at out (the end of what was written is
// returned).
std::size_t Cp1252Utf8Width(unsigned char byte);
char *PutCp1252AsUtf8(unsigned char byte, char *out);
// False when a character has no Windows-1252 byte (out is then incomplete).
bool TryUtf8ToCp1252(std::string_view utf8, std::string &out);

void AppendUtf8(std::string &out, char32_t codePoint);
// The code point of the UTF-8 sequence at i, i moved past it; a byte that starts no valid
// sequence gives U+FFFD and moves i by one.
char32_t NextUtf8CodePoint(std::string_view utf8, std::size_t &i);
// Well-formed UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Reading rule of every text file: a UTF-8 byte-order mark means UTF-8, anything else is
// Windows-1252.
std::string DecodeFileText(std::string_view bytes);
// The bytes that rule reads: those after a UTF-8 byte-order mark (utf8 set), else all of them,
// Windows-1252.
std::string_view FileTextBody(std::string_view bytes, bool &utf8);
// Writing rule: Windows-1252 when every character fits, else UTF-8 with a byte-order mark.
std::string EncodeFileText(std::string_view utf8);

} // namespace calv
