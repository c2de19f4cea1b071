#include "Messages.h"

#include "CodePages.h"

namespace durovia {

std::string MessagesImage(const std::vector<std::string>& lines) {
    std::string image;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto bytes = kadrix::TryEncodeText(kadrix::CodePage::Windows1251, lines[i]);
        kadrix::Check(bytes.has_value(),
                      kadrix::Format("Строка %d отчета содержит символы, которых нет в "
                                     "кодировке Windows-1251; файл не записан",
                                     i + 1));
        image += *bytes;
        image += "\r\n";
    }
    return image;
}

void SaveMessages(const std::string& path, const std::vector<std::string>& lines) {
    kadrix::WriteFileAtomically(path, MessagesImage(lines));
}

void TWarnings::ShowWarning(const std::string& text) {
    const std::lock_guard lock(mutex_);
    if (seen_.insert(text).second) {
        raised_.push_back(text);
    }
}

std::vector<std::string> TWarnings::Raised() const {
    const std::lock_guard lock(mutex_);
    return raised_;
}

TWarnings::~TWarnings() {
    if (sink_ == nullptr) {
        return;
    }
    // The workers of the run have ended by now; the copy is taken under the
    // lock all the same, and the sink is called without it.
    for (const std::string& text : Raised()) {
        try {
            sink_->ShowWarning(text);
        } catch (...) {
            // A warning that cannot be shown must not hide the outcome of the
            // command, nor end the program while an error unwinds.
        }
    }
}

}  // namespace durovia
