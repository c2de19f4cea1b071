// What the record's PDF gets after Qt has written it: the outline (the
// bookmarks of a PDF viewer), the author and subject, and the viewer's
// preferences. Done with qpdf's library on the document's objects.
#pragma once

#include <string>
#include <vector>

namespace durovia {

// One entry of the outline: its title, the page it leads to (from 0), the
// height of its place on that page from the page's top (0 to 1), and its
// entries one level down.
struct TOutlineEntry {
    std::string Title;
    int Page = 0;
    double Top = 0;
    std::vector<TOutlineEntry> Children;
};

// The document information the PDF carries besides Qt's title and creator.
struct TPdfInfo {
    std::string Author;
    std::string Subject;
    std::string Keywords;
};

// `pdf` (the bytes of a whole PDF file) with the outline `entries`, the
// information `info`, the outline shown when the document opens and the
// document's title in the viewer's caption. The file's identifier is made
// from its content, so the same document gives the same bytes. Raises
// kadrix::EInOutError naming qpdf's reason when the PDF cannot be read.
std::string AddOutline(const std::string& pdf, const std::vector<TOutlineEntry>& entries,
                       const TPdfInfo& info);

}  // namespace durovia
