#include "Messages.h"

#include <mutex>
#include <set>

#include "CodePages.h"

namespace durovia {

namespace {

std::vector<std::string>& MessageList() {
    static std::vector<std::string> lines;
    return lines;
}

struct TWarningChannel {
    std::mutex mutex;
    TWarningHandler handler;
    int onceDepth = 0;
    std::set<std::string> shown;
};

TWarningChannel& WarningChannel() {
    static TWarningChannel channel;
    return channel;
}

}  // namespace

void SetWarningHandler(TWarningHandler handler) {
    TWarningChannel& channel = WarningChannel();
    const std::lock_guard lock(channel.mutex);
    channel.handler = std::move(handler);
}

void ShowWarning(const std::string& text) {
    TWarningChannel& channel = WarningChannel();
    const std::lock_guard lock(channel.mutex);
    if (channel.onceDepth > 0 && !channel.shown.insert(text).second) {
        return;
    }
    if (channel.handler) {
        channel.handler(text);
    }
}

TWarningOnceScope::TWarningOnceScope() {
    TWarningChannel& channel = WarningChannel();
    const std::lock_guard lock(channel.mutex);
    ++channel.onceDepth;
}

TWarningOnceScope::~TWarningOnceScope() {
    TWarningChannel& channel = WarningChannel();
    const std::lock_guard lock(channel.mutex);
    if (--channel.onceDepth == 0) {
        channel.shown.clear();
    }
}

void AddMessage(std::string_view text) {
    MessageList().emplace_back(text);
}

void ClearMessages() {
    MessageList().clear();
}

const std::vector<std::string>& Messages() {
    return MessageList();
}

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

}  // namespace durovia
