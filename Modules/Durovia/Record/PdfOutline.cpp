/*
 * Adds to a finished PDF, in memory with qpdf, an outline tree, viewer preferences, the document's
 * language and its author, subject and keywords. AddOutline parses the bytes and hands the
 * outline's top level to AddItems. AddItems recurses into the children and links the items of a
 * level to one another and to their parent. The file is then written anew and answered as bytes;
 * qpdf's errors come back as kadrix::EInOutError, and kadrix's own pass through unchanged.
 */
#include "PdfOutline.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <memory>

#include "CadGlb.h"

namespace durovia {

namespace {

// The items of one level under `parent`, linked to each other; answers the
// number of items open below the parent, all levels open.
int AddItems(QPDF& pdf, QPDFObjectHandle parent, const std::vector<TOutlineEntry>& entries,
             const std::vector<QPDFPageObjectHelper>& pages) {
    std::vector<QPDFObjectHandle> items;
    // count is what an open item's /Count carries: every item below it, at every level. Example:
    // two entries, the first with three children, answer 3 + 1 + 1 = 5.
    int count = 0;
    for (const TOutlineEntry& entry : entries) {
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.Title));
        item.replaceKey("/Parent", parent);
        // A page outside the document is held to the first or last one; pages is never empty here,
        // as AddOutline checks.
        const int index = std::clamp(entry.Page, 0, int(pages.size()) - 1);
        QPDFObjectHandle page = pages[std::size_t(index)].getObjectHandle();
        // The place on the page: its height from the bottom of the media box.
        const QPDFObjectHandle::Rectangle box = page.getKey("/MediaBox").getArrayAsRectangle();
        // Top runs down from the page's top as a share of its height, PDF's y runs up: a media box
        // from 0 to 842 and Top 0.25 give 842 − 210.5 = 631.5.
        const double top = box.ury - entry.Top * (box.ury - box.lly);
        // /XYZ with null left and zoom keeps the viewer's own horizontal position and zoom.
        item.replaceKey("/Dest",
                        QPDFObjectHandle::newArray(
                            {page, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
                             QPDFObjectHandle::newReal(top, 2), QPDFObjectHandle::newNull()}));
        if (!entry.Children.empty()) {
            const int below = AddItems(pdf, item, entry.Children, pages);
            // Only an item with children gets /Count; a positive count shows it open.
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            count += below;
        }
        items.push_back(item);
        ++count;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            items[i].replaceKey("/Prev", items[i - 1]);
        }
        if (i + 1 < items.size()) {
            items[i].replaceKey("/Next", items[i + 1]);
        }
    }
    if (!items.empty()) {
        parent.replaceKey("/First", items.front());
        parent.replaceKey("/Last", items.back());
    }
    return count;
}

}  // namespace

std::string AddOutline(const std::string& bytes, const std::vector<TOutlineEntry>& entries,
                       const TPdfInfo& info) {
    try {
        QPDF pdf;
        pdf.processMemoryFile("record.pdf", bytes.data(), bytes.size());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle root = pdf.getRoot();
        // Without entries or without pages no outline is added, but the rest is still written.
        if (!entries.empty() && !pages.empty()) {
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            const int count = AddItems(pdf, outlines, entries, pages);
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
            root.replaceKey("/Outlines", outlines);
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        // Replaces any viewer preferences the file had.
        QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
        preferences.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
        root.replaceKey("/ViewerPreferences", preferences);
        root.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString("ru-RU"));

        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle documentInfo = trailer.getKey("/Info");
        // A file's existing information dictionary is kept and added to.
        if (!documentInfo.isDictionary()) {
            documentInfo = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", documentInfo);
        }
        const auto put = [&](const char* key, const std::string& text) {
            // An empty text leaves the key as it was.
            if (!text.empty()) {
                documentInfo.replaceKey(key, QPDFObjectHandle::newUnicodeString(text));
            }
        };
        put("/Author", info.Author);
        put("/Subject", info.Subject);
        put("/Keywords", info.Keywords);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
    } catch (const kadrix::Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw kadrix::EInOutError(
            kadrix::Format("Не удалось дополнить документ PDF оглавлением: %s", e.what()));
    }
}

}  // namespace durovia
