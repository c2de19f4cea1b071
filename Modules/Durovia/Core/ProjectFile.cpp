#include "ProjectFile.h"

#include <climits>
#include <filesystem>
#include <utility>

#include "CadGlb.h"
#include "CodePages.h"

namespace durovia {

namespace {

using kadrix::CodePage;

constexpr const char* kProjectComment =
    "#Расчет жесткой дорожной одежды по МР 21.03-99 (с учетом ОДН 218.046-01)";
constexpr const char* kReliabilityCaption = "Заданная надежность";

// Ids in the order of the file.
constexpr int kSiteChoices[] = {param::Zone,        param::TerraType, param::ReliefType,
                                param::Category,    param::NumStrips, param::NStrip,
                                param::RoadbedType, param::NDistrict, param::GruntType};
constexpr int kSiteTexts[] = {param::Delta2, param::Zpr, param::Zugv};
constexpr int kTrafficTexts[] = {param::Num1, param::Num2, param::Num3,
                                 param::Num4, param::Num5, param::Num6};
constexpr int kGrowthTexts[] = {param::Q, param::Tsl, param::T};
constexpr int kDrainageHead[] = {param::Hrn, param::Idr, param::I1, param::I2};
constexpr int kDrainageMiddle[] = {param::Kf, param::Tz, param::Kpor, param::Bpav};
constexpr int kTrench[] = {param::RovB, param::RovH, param::RovD};
constexpr TFlag kDrenages[] = {TFlag::Drenage1, TFlag::Drenage2, TFlag::Drenage3, TFlag::Drenage4};
// A layer row is its name and its five values, a line each.
constexpr std::size_t kLinesPerLayer = 6;
// The lines every version has after the layer block: the drainage block
// (19) and the district, the object name and two flags of the tail.
constexpr std::size_t kLinesAfterLayers = 19 + 4;
constexpr const char* kLayerColumns[] = {"Мин. толщина, см", "Макс. толщина, см",
                                         "Шаг перебора, см", "Стоимость (условная)",
                                         "Код материала"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// "задано 20 000 слоев": a layer count the file gives, as a refusal says it.
std::string LayerCountText(int count) {
    return kadrix::Format(
        kadrix::PluralForm(count, "задан %s слой", "задано %s слоя", "задано %s слоев"),
        kadrix::GroupDigits(count));
}

// The most characters of a damaged line a message quotes.
constexpr std::size_t kQuotedLineLength = 40;

// A line of the file as a message quotes it: decoded (a byte a character),
// its control characters visible, a long one cut short.
std::string QuotedLine(std::string_view bytes) {
    return kadrix::VisibleText(
               kadrix::DecodeText(CodePage::Windows1251, bytes.substr(0, kQuotedLineLength))) +
           (bytes.size() > kQuotedLineLength ? "…" : "");
}

// A line of the file cannot hold a line break: each one becomes a blank.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

void TProjectReader::Read(std::string_view bytes) {
    // Read into a copy: an error part way leaves the design untouched, and
    // what the file does not hold comes from the design as it is.
    TDesign read = target_;
    design_ = &read;
    bytes_ = bytes;
    pos_ = 0;
    line_ = 0;
    version_ = 0;
    loadGroup_.reset();
    try {
        ReadHeader();
        ReadSiteBlock();
        ReadLoadBlock();
        ReadTrafficBlock();
        ReadLayerBlock();
        ReadDrainageBlock();
        ReadTailBlock();
    } catch (...) {
        design_ = nullptr;
        throw;
    }
    design_ = nullptr;
    target_ = std::move(read);
}

void TProjectReader::ReadFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw kadrix::EInOutError(
            kadrix::Format("\"%s\" является папкой, а не файлом проекта", path));
    }
    const std::string bytes = kadrix::ReadWholeFile(path, kMaxProjectBytes);
    path_ = path;
    try {
        Read(bytes);
    } catch (...) {
        path_.clear();
        throw;
    }
    path_.clear();
}

std::optional<std::string_view> TProjectReader::NextLine() {
    if (pos_ >= bytes_.size()) {
        return std::nullopt;
    }
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') {
        ++end;
    }
    pos_ = end;
    ++line_;
    if (end - start > kMaxProjectLine) {
        throw kadrix::ECadError(
            kadrix::Format("Неверный формат файла данных: строка %d длиннее %d знаков", line_,
                           static_cast<long long>(kMaxProjectLine)));
    }
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
        ++pos_;
    }
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
        ++pos_;
    }
    return bytes_.substr(start, end - start);
}

std::size_t TProjectReader::LinesLeft() const {
    std::size_t lines = 0;
    for (std::size_t i = pos_; i < bytes_.size(); ++i) {
        if (bytes_[i] == '\n' ||
            (bytes_[i] == '\r' && (i + 1 == bytes_.size() || bytes_[i + 1] != '\n'))) {
            ++lines;
        }
    }
    // A last line without its line end.
    const char last = bytes_.empty() ? '\n' : bytes_.back();
    if (pos_ < bytes_.size() && last != '\n' && last != '\r') {
        ++lines;
    }
    return lines;
}

int TProjectReader::ReadInteger() {
    const auto line = NextLine();
    if (!line) {
        return 0;
    }
    std::size_t i = 0;
    while (i < line->size() && IsBlank((*line)[i])) {
        ++i;
    }
    bool negative = false;
    if (i < line->size() && ((*line)[i] == '-' || (*line)[i] == '+')) {
        negative = (*line)[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    long long value = 0;
    while (i < line->size() && (*line)[i] >= '0' && (*line)[i] <= '9') {
        value = value * 10 + ((*line)[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            ThrowInvalidNumericInput(*line);
        }
        ++i;
    }
    if (i == digitsStart) {
        ThrowInvalidNumericInput(*line);
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        ThrowInvalidNumericInput(*line);
    }
    return static_cast<int>(value);
}

void TProjectReader::ThrowInvalidNumericInput(std::string_view line) const {
    // The platform's words, then where: the file, the line and what it holds.
    std::string where = path_.empty() ? std::string() : kadrix::Format("файл \"%s\", ", path_);
    throw kadrix::EInOutError(kadrix::Format("Invalid numeric input: %sстрока %d, записано \"%s\"",
                                             where, line_, QuotedLine(line)));
}

std::string TProjectReader::ReadTextLine() {
    const auto line = NextLine();
    return line ? kadrix::DecodeText(CodePage::Windows1251, *line) : std::string();
}

void TProjectReader::ReadChoice(int id) {
    design_->SetItemIndex(id, ReadInteger());
}

void TProjectReader::ReadText(int id) {
    design_->SetText(id, ReadTextLine());
}

void TProjectReader::ReadFlag(TFlag flag) {
    design_->SetFlag(flag, ReadInteger() != 0);
}

void TProjectReader::ApplyLoadGroup() {
    if (loadGroup_) {
        design_->SetItemIndex(param::LoadingGroup, *loadGroup_);
        loadGroup_.reset();
    }
}

void TProjectReader::ReadHeader() {
    kadrix::Check(kadrix::Trim(ReadTextLine()) == kProjectMagic, "Неверный формат файла данных");
    version_ = ReadInteger();
    kadrix::Check(version_ >= 1 && version_ <= kProjectVersion, "Неподдерживаемая версия файла");
    (void)NextLine();  // the comment
}

void TProjectReader::ReadSiteBlock() {
    for (int id : kSiteChoices) {
        ReadChoice(id);
    }
    for (int id : kSiteTexts) {
        ReadText(id);
    }
    ReadChoice(param::Kupl);
    if (version_ < 3) {
        // Older files keep the reliability as an index into its items.
        const int index = ReadInteger();
        const auto& items = ReliabilityItems();
        design_->SetKn(index >= 0 && index < static_cast<int>(items.size())
                           ? items[static_cast<std::size_t>(index)]
                           : std::string());
    }
}

void TProjectReader::ReadLoadBlock() {
    loadGroup_ = ReadInteger();
    ReadText(param::Qrst);
    ReadText(param::P);
    ReadFlag(TFlag::Kb);
}

void TProjectReader::ReadTrafficBlock() {
    for (int id : kTrafficTexts) {
        ReadText(id);
    }
    ReadFlag(TFlag::EnterNp);
    ReadText(param::Np);
    for (int id : kGrowthTexts) {
        ReadText(id);
    }
    ReadFlag(TFlag::EnterSNp);
    ReadText(param::Snp);
}

void TProjectReader::ReadLayerBlock() {
    design_->ClearLayerRows();
    const int count = ReadInteger();
    // A count beyond the limit is refused before the rest of the file is
    // looked at: no construction has so many layers.
    if (count > kMaxLayers) {
        throw kadrix::ECadError(kadrix::Format(
            "Неверный формат файла данных: в строке %d %s, а в конструкции может быть не "
            "больше %d слоев",
            line_, LayerCountText(count), kMaxLayers));
    }
    // The drainage block and the part of the tail every version has follow
    // the layers. When the file holds them, a count whose rows would run into
    // them would read them as layers: the file is damaged. A file that ends
    // before them is read as far as it goes, as any file that ends early.
    const std::size_t left = LinesLeft();
    if (count > 0 && left >= kLinesAfterLayers &&
        std::size_t(count) > (left - kLinesAfterLayers) / kLinesPerLayer) {
        throw kadrix::ECadError(kadrix::Format(
            "Неверный формат файла данных: в строке %d %s, а файл вмещает не больше %s", line_,
            LayerCountText(count),
            kadrix::GroupDigits(
                static_cast<long long>((left - kLinesAfterLayers) / kLinesPerLayer))));
    }
    // A block that lies wholly past the end of the file is no layer: a count
    // the file does not back must not fill memory with empty rows.
    for (int i = 0; i < count && pos_ < bytes_.size(); ++i) {
        TLayerRow row;
        row.Name = ReadTextLine();
        for (std::string& value : row.Values) {
            value = ReadTextLine();
        }
        design_->AddLayerRow(std::move(row));
    }
}

void TProjectReader::ReadDrainageBlock() {
    for (int id : kDrainageHead) {
        ReadText(id);
    }
    ReadFlag(TFlag::Measure1);
    ReadFlag(TFlag::Measure2);
    for (int id : kDrainageMiddle) {
        ReadText(id);
    }
    ReadChoice(param::CrossType);
    ReadText(param::Lput);
    for (TFlag flag : kDrenages) {
        ReadFlag(flag);
    }
    for (int id : kTrench) {
        ReadText(id);
    }
}

void TProjectReader::ReadTailBlock() {
    ReadText(param::District);
    ReadText(param::ObjName);
    ReadFlag(TFlag::Ksht);
    ReadFlag(TFlag::CheckMinimumHeight);
    // Version 1 knew only the loads of ОДН 218.046-01.
    design_->SetItemIndex(param::LoadingGroupSelector, version_ >= 2 ? ReadInteger() : 0);
    ApplyLoadGroup();
    if (version_ >= 3) {
        design_->SetKn(ReadTextLine());
    }
}

// ---------------------------------------------------------------------------
// Writing

std::string TProjectWriter::Write() {
    out_.clear();
    WriteHeader();
    WriteSiteBlock();
    WriteLoadBlock();
    WriteTrafficBlock();
    WriteLayerBlock();
    WriteDrainageBlock();
    WriteTailBlock();
    return std::move(out_);
}

kadrix::TFileStamp TProjectWriter::WriteFile(const std::string& path) {
    return kadrix::WriteFileAtomically(path, Write());
}

void TProjectWriter::WriteLine(std::string_view text, std::string_view caption) {
    const auto bytes = kadrix::TryEncodeText(CodePage::Windows1251, OneLine(text));
    // The refusal is formatted only when it is raised: every line of the file
    // passes through here.
    if (!bytes) {
        throw kadrix::ECadError(
            kadrix::Format("Поле \"%s\" содержит символы, которых нет в "
                           "кодировке Windows-1251; проект не сохранен",
                           std::string(caption)));
    }
    out_ += *bytes;
    out_ += "\r\n";
}

void TProjectWriter::WriteInteger(int value) {
    WriteLine(std::to_string(value), {});
}

void TProjectWriter::WriteChoice(int id) {
    WriteInteger(design_.ItemIndex(id));
}

void TProjectWriter::WriteText(int id) {
    WriteLine(design_.Text(id), ParamInfo(id).Caption);
}

void TProjectWriter::WriteFlag(TFlag flag) {
    WriteInteger(design_.Flag(flag) ? 1 : 0);
}

void TProjectWriter::WriteHeader() {
    WriteLine(kProjectMagic, {});
    WriteInteger(kProjectVersion);
    WriteLine(kProjectComment, {});
}

void TProjectWriter::WriteSiteBlock() {
    for (int id : kSiteChoices) {
        WriteChoice(id);
    }
    for (int id : kSiteTexts) {
        WriteText(id);
    }
    WriteChoice(param::Kupl);
}

void TProjectWriter::WriteLoadBlock() {
    WriteChoice(param::LoadingGroup);
    WriteText(param::Qrst);
    WriteText(param::P);
    WriteFlag(TFlag::Kb);
}

void TProjectWriter::WriteTrafficBlock() {
    for (int id : kTrafficTexts) {
        WriteText(id);
    }
    WriteFlag(TFlag::EnterNp);
    WriteText(param::Np);
    for (int id : kGrowthTexts) {
        WriteText(id);
    }
    WriteFlag(TFlag::EnterSNp);
    WriteText(param::Snp);
}

void TProjectWriter::WriteLayerBlock() {
    WriteInteger(design_.LayerCount());
    for (int i = 0; i < design_.LayerCount(); ++i) {
        const TLayerRow& row = design_.LayerRow(i);
        WriteLine(row.Name, kadrix::Format("Материал слоя %d", i + 1));
        for (std::size_t k = 0; k < row.Values.size(); ++k) {
            WriteLine(row.Values[k], kadrix::Format("%s, слой %d", kLayerColumns[k], i + 1));
        }
    }
}

void TProjectWriter::WriteDrainageBlock() {
    for (int id : kDrainageHead) {
        WriteText(id);
    }
    WriteFlag(TFlag::Measure1);
    WriteFlag(TFlag::Measure2);
    for (int id : kDrainageMiddle) {
        WriteText(id);
    }
    WriteChoice(param::CrossType);
    WriteText(param::Lput);
    for (TFlag flag : kDrenages) {
        WriteFlag(flag);
    }
    for (int id : kTrench) {
        WriteText(id);
    }
}

void TProjectWriter::WriteTailBlock() {
    WriteText(param::District);
    WriteText(param::ObjName);
    WriteFlag(TFlag::Ksht);
    WriteFlag(TFlag::CheckMinimumHeight);
    WriteChoice(param::LoadingGroupSelector);
    WriteLine(design_.Kn(), kReliabilityCaption);
}

// ---------------------------------------------------------------------------

void ReadProjectFile(TDesign& design, const std::string& path) {
    TProjectReader(design).ReadFile(path);
}

kadrix::TFileStamp WriteProjectFile(const TDesign& design, const std::string& path) {
    return TProjectWriter(design).WriteFile(path);
}

bool ProjectFileChanged(const std::string& path, const kadrix::TFileStamp& stamp) {
    const kadrix::TFileStamp now = kadrix::FileStamp(path);
    return now.Exists && now != stamp;
}

}  // namespace durovia
