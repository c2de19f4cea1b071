// dBASE III+ table files (.dbf without memo) for structured TArrays: the
// material codifier and the extra-material table live in such files. The
// array's field structure decides which file layouts are accepted: the file's
// fields must match the array's by position, type and width.
#pragma once

#include <string>
#include <string_view>

#include "CadGlb.h"

namespace kadrix {

// Replaces all rows of `array` with the records of the file. Errors before the
// records are reached leave the array untouched; later ones leave it empty.
void LoadFromDbf(TArray& array, const std::string& fileName);
// The same over the bytes of a file already in memory; `fileName` only names
// the file in messages.
void LoadFromDbfBytes(TArray& array, std::string_view bytes, const std::string& fileName);

// The file image of all rows, dated with the given local date.
std::string DbfImage(const TArray& array, int year, int month, int day);
// The file image dated today, as SaveToDbf writes it; for the tables written
// together (TFileGroupWriter).
std::string DbfImage(const TArray& array);
// Writes the file image dated today; the file is written beside the target and
// renamed over it, so a failed write leaves an existing file intact. Neither
// Modified nor OnChange is touched.
void SaveToDbf(const TArray& array, const std::string& fileName);

}  // namespace kadrix
