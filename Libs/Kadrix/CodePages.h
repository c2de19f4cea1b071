// Conversion between the program's UTF-8 text and the code pages of its files:
// Windows-1251 (project files, saved reports, DXF strings) and code page 866,
// the OEM page of the dBASE character fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kadrix {

enum class CodePage { Windows1251, Oem866 };

// Bytes of the code page to UTF-8; every byte has a character.
std::string DecodeText(CodePage page, std::string_view bytes);
// UTF-8 to the code page; nullopt when the text is not valid UTF-8 or holds a
// character the code page cannot hold.
std::optional<std::string> TryEncodeText(CodePage page, std::string_view text);
// As TryEncodeText, but raises EConvertError naming the text.
std::string EncodeText(CodePage page, std::string_view text);

// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);

// OEM bytes of a character field to text: at most n bytes (n > 255 gives an
// empty text), up to the first NUL byte, without trailing blanks and control
// characters.
std::string OemToText(const char* bytes, int n);
// Fills the n-byte field with blanks and, when n < 256 and the text has fewer
// than 256 characters, copies the first n bytes of its OEM form to the start.
// A text code page 866 cannot hold raises EConvertError and leaves the field
// as it was.
void TextToOem(std::string_view text, char* field, int n);

}  // namespace kadrix
