#include "MainWindow/DesignDocument.h"

#include <utility>

#include "ProjectFile.h"

namespace durovia {

// --- Editing the inputs

bool TDesignDocument::MarksModified(int id) {
    return id != param::Kupl;
}

bool TDesignDocument::MarksModified(TFlag flag) {
    return flag != TFlag::Ksht && flag != TFlag::CheckMinimumHeight;
}

void TDesignDocument::SetItemIndex(int id, int index) {
    design_.SetItemIndex(id, index);
    if (MarksModified(id)) {
        MarkModified();
    }
}

void TDesignDocument::SetText(int id, std::string text) {
    design_.SetText(id, std::move(text));
    if (MarksModified(id)) {
        MarkModified();
    }
}

void TDesignDocument::SetFlag(TFlag flag, bool on) {
    design_.SetFlag(flag, on);
    if (MarksModified(flag)) {
        MarkModified();
    }
}

void TDesignDocument::SetKn(std::string text) {
    design_.SetKn(std::move(text));
    MarkModified();
}

int TDesignDocument::AddLayer(const TLayer& layer) {
    const int row = design_.AddLayerRow();
    design_.WriteLayerRow(row, layer);
    MarkModified();
    return row;
}

void TDesignDocument::WriteLayerRow(int row, const TLayer& layer) {
    design_.WriteLayerRow(row, layer);
    MarkModified();
}

void TDesignDocument::DeleteLayerRow(int row) {
    design_.DeleteLayerRow(row);
    MarkModified();
}

void TDesignDocument::SwapLayerRows(int a, int b) {
    design_.SwapLayerRows(a, b);
    MarkModified();
}

// --- The file commands

void TDesignDocument::New() {
    design_.New();
    fileName_ = kUntitledProjectName;
    modified_ = false;
    stamp_ = {};
}

void TDesignDocument::Open(const std::string& path) {
    // The stamp is taken before the file is read: a change made while it is
    // read is asked about at the next save. The reader replaces the design
    // only when the whole file has been read; the name, the mark and the
    // stamp follow it only then.
    const kadrix::TFileStamp stamp = kadrix::FileStamp(path);
    ReadProjectFile(design_, path);
    fileName_ = path;
    modified_ = false;
    stamp_ = stamp;
}

void TDesignDocument::Save() {
    stamp_ = WriteProjectFile(design_, fileName_);
    modified_ = false;
}

void TDesignDocument::SaveAs(const std::string& path) {
    stamp_ = WriteProjectFile(design_, path);
    fileName_ = path;
    modified_ = false;
}

bool TDesignDocument::FileChanged() const {
    return ProjectFileChanged(fileName_, stamp_);
}

}  // namespace durovia
