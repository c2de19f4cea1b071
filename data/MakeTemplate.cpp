// Build tool: packs the readable source of the results-sheet template into the
// Word template the program fills.
//
//   durovia-make-template SOURCE_DIR OUTPUT.dotx
//
// Every file under SOURCE_DIR becomes a part of the package under its relative
// path, "[Content_Types].xml" and "_rels/.rels" first, the others in name
// order. The XML parts are checked and written compactly: the comments and
// the indentation of the source are left out (a text of blanks alone, such as
// a w:t of one space, is kept). The package is written by the program's own
// writer, so the same source always gives the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "WordAppWork.h"

namespace {

namespace fs = std::filesystem;

struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* data, std::size_t size) override {
        Text.append(static_cast<const char*>(data), size);
    }
};

bool IsXmlPart(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

std::string CompactXml(const std::string& name, const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(
        text.data(), text.size(),
        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    if (!result) {
        throw kadrix::Exception(
            kadrix::Format("%s: %s (байт %d)", name, result.description(), result.offset));
    }
    TStringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.Text;
}

// The parts in package order.
durovia::TPackageParts ReadSource(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            names.push_back(fs::relative(entry.path(), dir).generic_string());
        }
    }
    const auto rank = [](const std::string& name) {
        return name == "[Content_Types].xml" ? 0 : name == "_rels/.rels" ? 1 : 2;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    kadrix::Check(!names.empty() && rank(names[0]) == 0, "нет части [Content_Types].xml");
    kadrix::Check(names.size() > 1 && rank(names[1]) == 1, "нет части _rels/.rels");
    durovia::TPackageParts parts;
    for (const std::string& name : names) {
        std::string data = kadrix::ReadWholeFile((dir / name).string());
        if (IsXmlPart(name)) {
            data = CompactXml(name, data);
        }
        parts.push_back({name, std::move(data)});
    }
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Использование: durovia-make-template ПАПКА_ИСХОДНИКА ФАЙЛ.dotx\n");
        return 2;
    }
    try {
        const durovia::TPackageParts parts = ReadSource(argv[1]);
        kadrix::WriteFileAtomically(argv[2], durovia::WritePackage(parts));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
