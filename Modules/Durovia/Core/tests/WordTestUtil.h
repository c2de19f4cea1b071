// Small word-processing packages for the tests of the document engine and of
// the word processor's operations.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "WordPackage.h"

namespace durovia::test_util {

// A minimal word-processing package around the given body.
inline TPackageParts Package(const std::string& body,
                             const char* contentType = kTemplateContentType) {
    // The main namespace declaration is shared by the document and settings parts; the document
    // part also declares w14, so a body may carry w14:paraId attributes.
    const std::string w =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    // The document part gets `contentType`, by default the template's, so a test can check which
    // type a saved package declares; the other parts keep fixed types.
    return {
        {"[Content_Types].xml",
         decl +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"" +
             contentType +
             "\"/>"
             "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/></Types>"},
        {"_rels/.rels",
         decl +
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         decl +
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             rel + "settings\" Target=\"settings.xml\"/></Relationships>"},
        {"word/document.xml", decl + "<w:document " + w +
                                  " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/"
                                  "wordml\"><w:body>" +
                                  body + "</w:body></w:document>"},
        {"word/settings.xml",
         decl + "<w:settings " + w +
             "><w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"708\"/></w:settings>"},
    };
}

// A paragraph of one plain run.
inline std::string P(const std::string& text) {
    std::string escaped;
    // Only <, > and & are escaped, which is enough for element text; "<#N#>" becomes
    // "&lt;#N#&gt;".
    for (const char c : text) {
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    // xml:space="preserve" keeps leading and trailing blanks of the text.
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + escaped + "</w:t></w:r></w:p>";
}

// A table of plain cells, one string per row, cells separated by "|".
inline std::string Table(const std::vector<std::string>& rows) {
    std::string xml = "<w:tbl><w:tblPr/>";
    for (const std::string& row : rows) {
        xml += "<w:tr>";
        std::size_t start = 0;
        while (true) {
            // find gives npos after the last bar, and min clamps it to the row's end. For "a|b":
            // bar 1 gives "a" and start 2, then bar 3 equals the size, giving "b" and ending the
            // row; "" gives one empty cell and "a|" gives "a" and "".
            const auto bar = std::min(row.find('|', start), row.size());
            xml += "<w:tc>" + P(row.substr(start, bar - start)) + "</w:tc>";
            if (bar == row.size()) {
                break;
            }
            start = bar + 1;
        }
        xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
}

// The bytes of the part `name` of a package.
inline std::string PartData(std::string_view package, const std::string& name) {
    // The package is read again on each call, and the first part of that name is returned.
    for (const TPackagePart& part : ReadPackage(package, "package")) {
        if (part.Name == name) {
            return part.Data;
        }
    }
    // A missing part is a non-fatal failure returning empty data, so the test goes on and its
    // later comparisons fail as well.
    ADD_FAILURE() << "no part " << name;
    return {};
}

}  // namespace durovia::test_util
