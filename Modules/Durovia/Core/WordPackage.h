// The package of a word-processing document. An Office Open XML document or
// template is a zip archive of parts; this unit reads and writes the archive
// and knows nothing of what the parts mean (that is WordDocument's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace durovia {

// The content type of the main part of a template and of a document.
inline constexpr const char* kTemplateContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* kDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// One part of an Office Open XML package: its name inside the zip archive
// ("word/document.xml") and its bytes.
struct TPackagePart {
    std::string Name;
    std::string Data;

    bool operator==(const TPackagePart&) const = default;
};
using TPackageParts = std::vector<TPackagePart>;

// The parts of a zip archive in the order the archive lists them, folders left
// out. `bytes` must hold the whole archive. Raises kadrix::EInOutError
// "Файл "%s" не является документом Word" with `fileName` when the bytes are
// not a readable zip archive.
TPackageParts ReadPackage(std::string_view bytes, const std::string& fileName);

// A zip archive of the parts in the given order, deflated, every entry dated
// 1980-01-01 as office programs date theirs, so the same parts always give
// the same bytes. Raises kadrix::EInOutError when the archive cannot be made.
std::string WritePackage(const TPackageParts& parts);

// Raises kadrix::EInOutError "Файл "%s" не является документом Word" with
// `fileName`: the bytes are not a readable package, or the package lacks a
// part a word-processing document must have.
[[noreturn]] void RaiseNotDocument(const std::string& fileName);

}  // namespace durovia
