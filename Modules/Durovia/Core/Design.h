// The inputs of one pavement design, held exactly as typed and converted only
// when a calculation asks for them, with the construction layers as texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CadGlb.h"

namespace durovia {

// The project parameter ids by their names; the accessors take them as int.
// Ids 20 and 24 are reserved.
namespace param {
enum Id : int {
    NumStrips = 1,
    NStrip = 2,
    Num1 = 3,
    Num2 = 4,
    Num3 = 5,
    Num4 = 6,
    Num5 = 7,
    Num6 = 8,
    Q = 9,
    T = 10,
    Tsl = 11,
    Category = 12,
    RoadbedType = 13,
    NDistrict = 14,
    LoadingGroup = 15,
    P = 16,
    Qrst = 17,
    Np = 18,
    Snp = 19,
    Zone = 21,
    TerraType = 22,
    ReliefType = 23,
    GruntType = 25,
    Delta2 = 26,
    Zpr = 27,
    Zugv = 28,
    Kupl = 29,
    Hrn = 30,
    Idr = 31,
    I1 = 32,
    I2 = 33,
    Measures = 34,
    Kf = 35,
    Tz = 36,
    Kpor = 37,
    CrossType = 38,
    Bpav = 39,
    Lput = 40,
    RovB = 41,
    RovH = 42,
    RovD = 43,
    District = 44,
    ObjName = 45,
    LoadingGroupSelector = 46,
};
// The ids run from 1 to kParamCount.
inline constexpr int kParamCount = LoadingGroupSelector;
}  // namespace param

// How a project parameter is held.
enum class TParamKind {
    None,         // id 20: no parameter at all
    Zero,         // id 24: no input behind it, the integer accessor answers 0
    Choice,       // item index into a fixed list, −1 when nothing is chosen
    IntegerText,  // integer as typed
    RealText,     // real number as typed
    Measures,     // id 34: the code of the flags Measure1 and Measure2
    FreeText,     // a line of text (district, object name)
};

// The fixed description of a project parameter 1..46.
struct TParamInfo {
    int Id = 0;
    std::string Name;  // "NumStrips", "Q", …; empty for 20 and 24
    TParamKind Kind = TParamKind::None;
    std::string Caption;  // names the input to the user (the window's label)
    // Items of a choice. The load group list (15) depends on the load
    // standard (46) and is empty here: see TDesign::ChoiceItems.
    std::vector<std::string> Items;
    // The value the New command gives a text input ("0", "1" or empty).
    std::string NewText;
    // The error raised when a calculation asks for the input while it is not
    // given; empty for inputs that always have a value.
    std::string MissingMessage;
};

// The description of parameter `id` (1..46); any other id fails an internal
// assertion.
const TParamInfo& ParamInfo(int id);

// The on-off inputs of a design.
enum class TFlag {
    Kb,                  // the design wheel has a single tyre
    EnterNp,             // the reduced intensity per lane is given (Np)
    EnterSNp,            // the total number of applications is given (Snp)
    Ksht,                // dowels in the transverse joints
    CheckMinimumHeight,  // raise the slab to the recommended minimum thickness
    Drenage1,            // drainage by drying
    Drenage2,            // drying with a drain in a trench
    Drenage3,            // drying over the delay of water removal
    Drenage4,            // absorption
    Measure1,            // shoulder strengthening (bit 0 of Measures)
    Measure2,            // monolithic base layers (bit 1 of Measures)
};
inline constexpr int kFlagCount = 11;

// Items of the required reliability `Kn`; any other typed text is allowed too.
const std::vector<std::string>& ReliabilityItems();

// One construction layer as the layer list holds it: the name and five number
// texts (minimum, maximum thickness, step, price, and the material code),
// kept as typed or as the project file holds them; the layer dialog writes
// them in the general format with the user's decimal separator.
struct TLayerRow {
    std::string Name;
    std::array<std::string, 5> Values;

    bool operator==(const TLayerRow&) const = default;
};

// The values of a layer row by their place in TLayerRow::Values.
namespace layer_value {
enum Column : int { Hmin = 0, Hmax = 1, Step = 2, Price = 3, Code = 4 };
}  // namespace layer_value

// The label that names a layer value to the user, as the layer dialog
// labels its field ("Мин. толщина слоя, см", …, "Код материала").
const std::string& LayerValueCaption(int column);
// Whose a value of layer row `row` (from 0) is, as a conversion error names
// it: `слоя 2 "Бетон"`.
std::string LayerOwnerText(int row, const std::string& name);

// A layer row converted.
struct TLayer {
    std::int32_t Code = 0;
    std::string Name;
    long double Hmin = 0;   // cm
    long double Hmax = 0;   // cm
    long double Step = 0;   // cm
    long double Price = 0;  // conditional price per cm
};

// The selection options of a new design.
inline constexpr int kNewCalcOptions = 27;

// The most layers a construction holds. Real constructions have fewer than
// ten; the limit keeps a damaged or hostile project from making checks and
// reports of unbounded size (a report grows with the layers, a selection's
// memory with the layers times the variants).
inline constexpr int kMaxLayers = 100;
// The refusal of a layer beyond kMaxLayers.
std::string LayerLimitMessage();

// TDesign is the data model of one design: every input of the main window as
// the user typed it, the layer list and the selection options. The numeric
// accessors convert on every call and raise the input's own message when it is
// missing; nothing is cached. The setters only store: the file the design
// came from and which changes mark it modified belong to the editing session
// (the window's TDesignDocument), as not every input counts as a change.
class TDesign {
  public:
    // A new design; the load standard (46) is unset.
    TDesign();

    // Gives every input its new-design value, empties the layer list and sets
    // CalcOptions to 27. The load standard (46) keeps its value.
    void New();

    // --- Inputs as typed

    // Item index of a choice (−1 unset).
    int ItemIndex(int id) const;
    // An index outside the choice's list leaves the choice unset. Setting the
    // load standard (46) rebuilds the load group list (FillLoadGroups).
    void SetItemIndex(int id, int index);
    // The items of a choice; for 15 those of the current load standard.
    const std::vector<std::string>& ChoiceItems(int id) const;

    // Text of an integer, real or free text input.
    const std::string& Text(int id) const;
    void SetText(int id, std::string text);

    bool Flag(TFlag flag) const;
    void SetFlag(TFlag flag, bool on);

    // The required reliability as typed or chosen (an item of
    // ReliabilityItems or any text).
    const std::string& Kn() const { return kn_; }
    void SetKn(std::string text) {
        kn_ = std::move(text);
        conversions_.Forget();
    }

    // --- Accessors of the calculations
    //
    // A text that does not convert raises the platform's EConvertError, with
    // the input named by its caption (TParamInfo::Caption; "Заданная
    // надежность" for the reliability) for the user's message.

    // Serves 1, 2, 3–8, 10–15, 21–25, 29, 31–34, 38 and 46.
    int GetIntParam(int id) const;
    // Serves 9, 16–19, 26–28, 30, 35–37 and 39–43.
    long double GetFloatParam(int id) const;
    // 44 the district, 45 the object name, the empty text for any other id.
    std::string GetTextParam(int id) const;
    // Vehicles per day of traffic group 0..5 (Num1…Num6); empty reads 0.
    int GetTrafficCount(int group) const;
    // The required reliability; raises "Не задана надежность" when empty.
    long double GetReliability() const;

    // From now on each of the five accessors above converts an input once and
    // answers every later call with what it found: the value, or the error it
    // raised, raised again. For a design that a run reads many times and
    // nobody changes (the selection's copy of a worker); a change through a
    // setter forgets what was converted. One thread at a time may read such
    // a design; a copy of it converts anew.
    void RememberConversions();

    // Rebuilds the load group list from the load standard and keeps the
    // chosen group when the new list has its index, else unsets it.
    void FillLoadGroups();

    // --- Layer rows, from the slab down to the subgrade

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const TLayerRow& LayerRow(int row) const;
    // Appends a row and returns its index; a design of kMaxLayers rows
    // refuses it with ECadError LayerLimitMessage().
    int AddLayerRow(TLayerRow row = {});
    void DeleteLayerRow(int row);
    void ClearLayerRows() { layers_.clear(); }
    // TakeLayerRows moves the rows out, leaving the design without layers;
    // SetLayerRows moves rows in, in place of its own. A run copies a design
    // of very many layers row by row, so that it can stop meanwhile.
    std::vector<TLayerRow> TakeLayerRows() { return std::exchange(layers_, {}); }
    void SetLayerRows(std::vector<TLayerRow> rows) { layers_ = std::move(rows); }
    // The row converted: the code as a strict decimal integer, the thicknesses,
    // step and price with either decimal separator, whatever the user's, up to
    // the first blank (StrToFloatAny). Raises EConvertError, naming the value
    // and the layer (LayerNumber).
    TLayer ReadLayerRow(int row) const;
    // One number of a row (Hmin, Hmax, step or price) and its material code,
    // read as ReadLayerRow reads them. A text that does not read raises
    // EConvertError naming the value and the layer.
    long double LayerNumber(int row, int column) const;
    std::int32_t LayerCode(int row) const;
    // Replaces the row's name and its five values; numbers in the general
    // format.
    void WriteLayerRow(int row, const TLayer& layer);
    void SwapLayerRows(int a, int b);

    // --- The selection options

    // The checks of the construction selection, a bit set.
    int CalcOptions() const { return calcOptions_; }
    void SetCalcOptions(int options) { calcOptions_ = options; }

    // Whether every input and layer row equals the other design's.
    bool SameInputs(const TDesign& other) const;

  private:
    int ConvertIntParam(int id) const;
    int ConvertTrafficCount(int group) const;

    // What the accessors converted, once RememberConversions was called; a
    // copy of the design starts without it.
    struct TConversions;
    class TConversionsHolder {
      public:
        TConversionsHolder();
        TConversionsHolder(const TConversionsHolder&);
        TConversionsHolder& operator=(const TConversionsHolder&);
        ~TConversionsHolder();
        TConversions* Get() const { return conversions_.get(); }
        void Start();
        // Forgets the conversions made; a design that remembers goes on.
        void Forget();

      private:
        std::unique_ptr<TConversions> conversions_;
    };
    mutable TConversionsHolder conversions_;

    // Indexed by id; element 0 is unused.
    std::array<int, param::kParamCount + 1> items_{};
    std::array<std::string, param::kParamCount + 1> texts_;
    std::array<bool, kFlagCount> flags_{};
    std::string kn_;
    std::vector<TLayerRow> layers_;
    int calcOptions_ = kNewCalcOptions;
};

// The checks of a numeric field when the user leaves it: the status bar text,
// empty when the text is empty or a number, else "Неверное значение "%s"".
// The text is taken as it is, without trimming.
std::string CheckFloat(std::string_view text);
std::string CheckInteger(std::string_view text);

}  // namespace durovia
