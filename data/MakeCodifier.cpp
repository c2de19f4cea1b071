// Build tool: turns the readable source of the material codifier into the
// dBASE file the program reads.
//
//   durovia-make-codifier SOURCE.txt OUTPUT.dbf
//
// The source is UTF-8, one row per line: LEVEL | CODE | NAME | FLAGS | TAG.
// Blank lines and lines beginning with "#" are skipped. The tool refuses a
// level that cannot nest under the row before it, a duplicate material code,
// a name longer than the field or one code page 866 cannot hold.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CodePages.h"
#include "DataDefs.h"
#include "Dbf.h"

namespace {

using durovia::TTreeArray;
using durovia::TTreeRec;

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto bar = line.find('|', start);
        fields.push_back(kadrix::Trim(line.substr(start, bar - start)));
        if (bar == std::string::npos) {
            return fields;
        }
        start = bar + 1;
    }
}

void ReadSource(const std::string& text, TTreeArray& tree) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int previousLevel = 0;
    std::set<std::int32_t> codes;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string trimmed = kadrix::Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        try {
            const std::vector<std::string> f = SplitFields(trimmed);
            kadrix::Check(f.size() == 5, "ожидается 5 полей через \"|\"");
            TTreeRec rec;
            rec.Level = kadrix::StrToInt(f[0]);
            rec.Code = kadrix::StrToInt(f[1]);
            rec.Name = f[2];
            rec.Flags = kadrix::StrToInt(f[3]);
            rec.Tag = kadrix::StrToInt(f[4]);
            kadrix::Check(rec.Level >= 1 && rec.Level <= previousLevel + 1,
                          "уровень не вкладывается в предыдущую строку");
            kadrix::Check(!rec.Name.empty(), "пустое наименование");
            kadrix::Check(kadrix::Utf8Length(rec.Name) <= TTreeArray::kNameWidth,
                          "наименование длиннее 64 знаков");
            kadrix::Check(rec.Code <= 0 || codes.insert(rec.Code).second,
                          "код материала повторяется");
            tree.AddRec(rec);
            previousLevel = rec.Level;
        } catch (const kadrix::Exception& e) {
            throw kadrix::Exception(kadrix::Format("строка %d: %s", lineNo, e.what()));
        }
    }
    kadrix::Check(tree.RowCount() > 0, "кодификатор пуст");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Использование: durovia-make-codifier ИСХОДНИК.txt ФАЙЛ.dbf\n");
        return 2;
    }
    try {
        TTreeArray tree;
        ReadSource(kadrix::ReadWholeFile(argv[1]), tree);
        kadrix::SaveToDbf(tree, argv[2]);
    } catch (const kadrix::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
