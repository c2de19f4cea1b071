// The design the main window edits, with its editing session.
#pragma once

#include <string>

#include "CadGlb.h"
#include "Design.h"
#include "Platform/ProjectName.h"

namespace durovia {

// TDesignDocument is one design being edited: the core's TDesign, which holds
// the inputs, and the session around it: the project file it was read from or
// last written to, whether it changed since, the file's stamp as read or
// written, and whether the window is filling its controls from it.
//
// The window edits the design through the document, so that each change is
// stored once and marks the document modified by one rule (MarksModified).
// Nothing here asks the user: the questions before losing changes or replacing
// a file are the window's.
class TDesignDocument {
  public:
    // A new design, named "Без имени", not modified.
    TDesignDocument() = default;

    const TDesign& Design() const { return design_; }

    // --- Editing the inputs

    // Each stores the input in the design and marks the document modified,
    // unless the input is one that leaves the mark alone (MarksModified).
    void SetItemIndex(int id, int index);
    void SetText(int id, std::string text);
    void SetFlag(TFlag flag, bool on);
    void SetKn(std::string text);
    // The selection options are not saved with the project: choosing them
    // leaves the mark alone.
    void SetCalcOptions(int options) { design_.SetCalcOptions(options); }

    // The layer rows; each change marks the document modified. AddLayer
    // appends the layer and returns its row.
    int AddLayer(const TLayer& layer);
    void WriteLayerRow(int row, const TLayer& layer);
    void DeleteLayerRow(int row);
    void SwapLayerRows(int a, int b);

    // Whether a change of the choice or text input `id`, or of the flag,
    // marks the design modified. Every input does but the compaction
    // coefficient and the two switches of the construction tab (the dowels
    // in the transverse joints and the minimum slab thickness): these are
    // held and saved with the design all the same.
    static bool MarksModified(int id);
    static bool MarksModified(TFlag flag);

    // --- The session

    // The project file, or "Без имени" for a design never saved.
    const std::string& FileName() const { return fileName_; }
    bool Untitled() const { return fileName_ == kUntitledProjectName; }
    // Whether the design changed since it was made, read or last written.
    bool Modified() const { return modified_; }
    void MarkModified() { modified_ = true; }
    // Set while the window fills its controls from the design: what the
    // controls then report is no edit.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    // --- The file commands

    // Gives the design its new-design values (TDesign::New), names it
    // "Без имени" and clears the mark.
    void New();
    // Reads the project file `path`, all or nothing: only when the whole file
    // has been read does the design take its inputs, and the document the
    // name `path`, a cleared mark and the file's stamp. A file that cannot be
    // read raises its error and leaves the design, its name and its mark as
    // they were, so a later Save writes the design to the file it came from,
    // never over the file that failed. What the file does not hold (the
    // selection options) keeps its value.
    void Open(const std::string& path);
    // Writes the design to its own file, clears the mark and takes the stamp
    // of the file written; after an error the mark and the stamp stay.
    void Save();
    // Save to `path`, which then names the design; after an error the design
    // keeps its old name, its mark and its stamp.
    void SaveAs(const std::string& path);
    // Whether another program changed the design's file since the document
    // read or last wrote it (ProjectFileChanged).
    bool FileChanged() const;

  private:
    TDesign design_;
    std::string fileName_ = kUntitledProjectName;
    bool modified_ = false;
    bool loading_ = false;
    kadrix::TFileStamp stamp_;
};

}  // namespace durovia
