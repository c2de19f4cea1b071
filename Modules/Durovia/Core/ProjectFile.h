// The project file: one design as a line-oriented Windows-1251 text with CR LF
// line ends, first line "RBBF", second line the version. Versions 1 to 3 are
// read; version 3 is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CadGlb.h"
#include "Design.h"

namespace durovia {

inline constexpr const char* kProjectMagic = "RBBF";
inline constexpr int kProjectVersion = 3;
inline constexpr const char* kProjectExtension = "rrc";
// A project file is a few kilobytes: a larger file, or an endless stream, is
// no project and is refused before it can fill the memory; so is a line
// longer than any text of the design.
inline constexpr std::uint64_t kMaxProjectBytes = 16 << 20;
inline constexpr std::size_t kMaxProjectLine = 65536;

// Reads a project file image into a design, all or nothing: the image is read
// into a copy of the design, which takes the design's place only when the
// whole image has been read, so after an error the design is exactly as it
// was. What the file does not hold (the selection options) keeps the design's
// value. A file that ends early is accepted: missing integer and flag lines
// read as 0, missing texts as empty.
class TProjectReader {
  public:
    // `design` must outlive the reader.
    explicit TProjectReader(TDesign& design) : target_(design) {}

    // Raises ECadError "Неверный формат файла данных" (with "строка %d
    // длиннее 65536 знаков" for a line longer than kMaxProjectLine, and with
    // the count for more layers than kMaxLayers or than the file holds) or
    // "Неподдерживаемая версия файла", EInOutError "Invalid numeric input:
    // строка %d, записано "%s"" for an integer line without a number (ReadFile
    // names the file too: "…: файл "%s", строка …"); the design is then left
    // as it was.
    void Read(std::string_view bytes);
    // Read of the file's contents; raises EInOutError when it cannot be read,
    // ""%s" является папкой, а не файлом проекта" for a folder, and "Файл "%s"
    // слишком велик (больше 16 МБ)" beyond kMaxProjectBytes.
    void ReadFile(const std::string& path);

  private:
    std::optional<std::string_view> NextLine();
    // The lines from the current position to the end of the file.
    std::size_t LinesLeft() const;
    int ReadInteger();
    [[noreturn]] void ThrowInvalidNumericInput(std::string_view line) const;
    std::string ReadTextLine();
    void ReadChoice(int id);
    void ReadText(int id);
    void ReadFlag(TFlag flag);
    void ApplyLoadGroup();

    void ReadHeader();
    void ReadSiteBlock();
    void ReadLoadBlock();
    void ReadTrafficBlock();
    void ReadLayerBlock();
    void ReadDrainageBlock();
    void ReadTailBlock();

    TDesign& target_;
    // The file being read, during ReadFile: a damaged line names it.
    std::string path_;
    // The copy being read, during Read.
    TDesign* design_ = nullptr;
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 0;  // the number of the last line read, from 1
    int version_ = 0;
    // The load group index is an index into the list of the file's own load
    // standard, which comes near the end: it waits here until then.
    std::optional<int> loadGroup_;
};

// Writes a design as a version-3 project file image. A text that Windows-1251
// cannot hold is refused with ECadError naming the input; a line break inside
// a text is written as a blank, as a line of the file cannot hold one.
class TProjectWriter {
  public:
    // `design` must outlive the writer.
    explicit TProjectWriter(const TDesign& design) : design_(design) {}

    std::string Write();
    // Writes the image to a temporary file beside `path` and renames it over
    // `path` (kadrix::WriteFileAtomically): nothing is written when the image
    // cannot be made, and a failed write leaves the old file as it was.
    // Returns the stamp of the file written.
    kadrix::TFileStamp WriteFile(const std::string& path);

  private:
    void WriteLine(std::string_view text, std::string_view caption);
    void WriteInteger(int value);
    void WriteChoice(int id);
    void WriteText(int id);
    void WriteFlag(TFlag flag);

    void WriteHeader();
    void WriteSiteBlock();
    void WriteLoadBlock();
    void WriteTrafficBlock();
    void WriteLayerBlock();
    void WriteDrainageBlock();
    void WriteTailBlock();

    const TDesign& design_;
    std::string out_;
};

// Reads the project file `path` into the design, all or nothing
// (TProjectReader::ReadFile): a file that cannot be read (missing, damaged, of
// another version) raises its error and leaves the design as it was.
void ReadProjectFile(TDesign& design, const std::string& path);
// Writes the design to `path` (TProjectWriter::WriteFile); after an error the
// old file is as it was. Returns the stamp of the file written.
kadrix::TFileStamp WriteProjectFile(const TDesign& design, const std::string& path);
// Whether another program changed the file `path` since `stamp` was taken of
// it: the file is there and its size or modification time is not the stamp's.
// A file deleted meanwhile has not changed: a save writes it.
bool ProjectFileChanged(const std::string& path, const kadrix::TFileStamp& stamp);

}  // namespace durovia
