/*
 * Holds one pavement design's inputs, keyed by the parameter ids of a table built once: choice
 * indexes (-1 when unset), raw texts, flags, the reliability text `kn_` and text layer rows. Every
 * setter forgets remembered conversions, and the getters turn texts and indexes into numbers on
 * demand. After `RememberConversions` each getter keeps its first result, or the exception it
 * raised, until the next change. The `LoadingGroup` item list follows `LoadingGroupSelector`, so
 * setting the selector refits the group index. `CheckFloat` and `CheckInteger` test one text and
 * return an empty string or a message.
 */
#include "Design.h"

#include <exception>
#include <utility>

#include "CadGlb.h"
#include "DbTables.h"

namespace durovia {

namespace {

using K = TParamKind;

// The two reserved ids keep their places in the numbering, so they have
// entries but no names: 20 is no parameter at all, 24 has no input and the
// integer accessor answers 0 for it.
constexpr int kNoParam = 20;
constexpr int kZeroParam = 24;

std::vector<TParamInfo> MakeParamTable() {
    // One extra slot so an id indexes the table directly; slot 0 and any id never passed to `add`
    // keep a default entry.
    std::vector<TParamInfo> t(param::kParamCount + 1);
    // Each entry is written at its own id, so the order of the calls below does not matter.
    const auto add = [&t](int id, const char* name, K kind, const char* caption,
                          std::vector<std::string> items, const char* newText,
                          const char* message) {
        t[static_cast<std::size_t>(id)] =
            TParamInfo{id, name, kind, caption, std::move(items), newText, message};
    };
    add(param::NumStrips, "NumStrips", K::Choice, "Количество полос движения",
        {"1", "2", "3", "4", "6"}, "", "Не задано количество полос");
    add(param::NStrip, "NStrip", K::Choice, "Номер полосы от обочины", {"1", "2", "3", "Обочина"},
        "", "Не задана расчетная полоса");
    // Num1 to Num6 start as "0" and have no missing message because `ConvertIntParam` sends them
    // to `ConvertTrafficCount`, where an empty text counts as 0 vehicles rather than as missing.
    add(param::Num1, "Num1", K::IntegerText,
        "Легкие грузовые автомобили грузоподъемностью от 1 до 2 т", {}, "0", "");
    add(param::Num2, "Num2", K::IntegerText,
        "Средние грузовые автомобили грузоподъемностью от 2 до 5 т", {}, "0", "");
    add(param::Num3, "Num3", K::IntegerText,
        "Тяжелые грузовые автомобили грузоподъемностью от 5 до 8 т", {}, "0", "");
    add(param::Num4, "Num4", K::IntegerText,
        "Очень тяжелые грузовые автомобили грузоподъемностью более 8 т", {}, "0", "");
    add(param::Num5, "Num5", K::IntegerText, "Автобусы", {}, "0", "");
    add(param::Num6, "Num6", K::IntegerText, "Тягачи с прицепами", {}, "0", "");
    add(param::Q, "Q", K::RealText, "Показатель изменения интенсивности", {}, "",
        "Не задан показатель изменения интенсивности");
    add(param::T, "T", K::IntegerText, "Год, на который задана интенсивность", {}, "",
        "Не задан год на который дана интенсивность");
    add(param::Tsl, "Tsl", K::IntegerText, "Срок службы, лет", {}, "", "Не задан срок службы");
    add(param::Category, "Category", K::Choice, "Категория дороги", {"I", "II", "III", "IV", "V"},
        "", "Не задана категоря");
    add(param::RoadbedType, "RoadbedType", K::Choice, "Тип дорожной одежды",
        {"Капитальный", "Облегченный", "Переходный (Низший)"}, "", "Не задан тип дорожной одежды");
    add(param::NDistrict, "NDistrict", K::Choice, "Номер района по количеству расчетных дней",
        {"1", "2", "3", "4", "5", "6", "7", "8"}, "",
        "Не задан номер района по кол-ву расчетных дней");
    // No items of its own: `ChoiceItems` takes them from `LoadGroupItems` by the current selector.
    add(param::LoadingGroup, "LoadingGroup", K::Choice, "Группа расчетной нагрузки", {}, "",
        "Не задана группа расчетной нагрузки");
    add(param::P, "P", K::RealText, "Давление в шине, МПа", {}, "", "Не задано давление в шине");
    add(param::Qrst, "Qrst", K::RealText, "Статическая нагрузка на колесо, кН", {}, "",
        "Не задана расчетная нагрузка");
    add(param::Np, "Np", K::RealText, "Приведенная интенсивность на одну полосу", {}, "",
        "Не задана величина приведенной интенсивности");
    add(param::Snp, "Snp", K::RealText, "Суммарное число приложений расчетной нагрузки", {}, "1",
        "Не задана величина суммарного числа приложний расчетной нагрузки");
    // Kind `None` is neither a choice nor a text, so `New` leaves this slot alone and
    // `ConvertIntParam` rejects it through its default case.
    add(kNoParam, "", K::None, "", {}, "", "");
    add(param::Zone, "Zone", K::Choice, "Дорожно-климатическая зона",
        {"I-1", "I-2", "I-3", "II-1", "II-2", "II-3", "II-4", "II-5", "II-6", "III-1", "III-2",
         "III-3", "IV", "V"},
        "", "Не задана дорожно-климатическая зона");
    add(param::TerraType, "TerraType", K::Choice, "Схема увлажнения рабочего слоя", {"1", "2", "3"},
        "", "Не задана схема увлажнения рабочего слоя");
    add(param::ReliefType, "ReliefType", K::Choice, "Тип местности по рельефу",
        {"Равнинные районы", "Предгорные районы", "Горные районы"}, "",
        "Не задан тип местности по рельефу");
    // Kind `Zero` makes `ConvertIntParam` answer 0 without reading any stored value.
    add(kZeroParam, "", K::Zero, "", {}, "", "");
    add(param::GruntType, "GruntType", K::Choice, "Тип земляного полотна",
        {"Насыпь", "Нулевые места (h<1м)", "Выемка"}, "", "Не задан тип земляного полотна");
    add(param::Delta2, "Delta2", K::RealText, "Поправка на влажность", {}, "0",
        "Не задана поправка на влажность");
    add(param::Zpr, "Zpr", K::RealText, "Глубина промерзания грунта от поверхности покрытия, м", {},
        "", "Не задана глубина промерзания");
    add(param::Zugv, "Zugv", K::RealText, "Расстояние от низа дорожной одежды до расчетного УГВ, м",
        {}, "", "Не задано расстояние до УГВ");
    add(param::Kupl, "Kupl", K::Choice, "Коэффициент уплотнения грунта",
        {"1.01-1.00", "1.01-0.98", "0.97-0.95", "0.94-0.90", "менее 0.90"}, "",
        "Не задан коэффициент уплотнения");
    add(param::Hrn, "Hrn", K::RealText, "Рабочая отметка насыпи", {}, "",
        "Не задана рабочая отметка насыпи");
    add(param::Idr, "Idr", K::IntegerText, "Уклон низа дренирующего слоя, ‰", {}, "",
        "Не задан поперечный уклон дренажа");
    add(param::I1, "I1", K::IntegerText, "Продольный уклон выше перелома профиля, ‰", {}, "",
        "Не задан продольный уклон выше перелома");
    add(param::I2, "I2", K::IntegerText, "Продольный уклон ниже перелома профиля, ‰", {}, "",
        "Не задан продольный уклон ниже перелома");
    // Nothing stored for this id: `ConvertIntParam` sums flag `Measure1` as 1 and `Measure2` as 2,
    // so both set give 3.
    add(param::Measures, "Measures", K::Measures, "Меры по регулированию водно-теплового режима",
        {}, "", "");
    add(param::Kf, "Kf", K::RealText, "Коэффициент фильтрации, м/сут", {}, "",
        "Не задан коэффициент фильтрации");
    add(param::Tz, "Tz", K::RealText, "Время запаздывания", {}, "", "Не задано время запаздывания");
    add(param::Kpor, "Kpor", K::RealText, "Коэффициент пористости дренирующего слоя", {}, "",
        "Не задан коэффициент пористости");
    add(param::CrossType, "CrossType", K::Choice, "Тип поперечника", {"Односкатный", "Двухскатный"},
        "", "Не задан тип поперечника");
    add(param::Bpav, "Bpav", K::RealText, "Ширина проезжей части, м", {}, "",
        "Не задана ширина проезжей части");
    add(param::Lput, "Lput", K::RealText, "Длина пути фильтрации, м", {}, "",
        "Не задана длина пути фильтрации");
    add(param::RovB, "RovB", K::RealText, "Ширина ровика по верху, м", {}, "",
        "Не задана ширина ровика");
    add(param::RovH, "RovH", K::RealText, "Глубина ровика до низа трубы, м", {}, "",
        "Не задана глубина ровика");
    add(param::RovD, "RovD", K::RealText, "Диаметр трубы, м", {}, "", "Не задан диаметр трубы");
    add(param::District, "District", K::FreeText, "Район проектирования", {}, "", "");
    add(param::ObjName, "ObjName", K::FreeText, "Название объекта", {}, "", "");
    // The selector may stay -1. `LoadGroupItems` tests only for 0, so 0 picks the first list and
    // both -1 and 1 pick the second.
    add(param::LoadingGroupSelector, "LoadingGroupSelector", K::Choice, "Определять нагрузку по",
        {"ОДН 218.046-01", "ГОСТ Р 52748-2007"}, "", "");
    return t;
}

const std::vector<TParamInfo>& ParamTable() {
    // A function-local static, so the table is built on the first call and shared by every design
    // after that.
    static const std::vector<TParamInfo> table = MakeParamTable();
    return table;
}

bool IsText(TParamKind kind) {
    return kind == K::IntegerText || kind == K::RealText || kind == K::FreeText;
}

std::size_t Slot(int id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

const TParamInfo& ParamInfo(int id) {
    // Id 0 is rejected, although the table has a slot for it.
    KADRIX_ASSERT(id >= 1 && id <= param::kParamCount);
    return ParamTable()[Slot(id)];
}

const std::vector<std::string>& ReliabilityItems() {
    static const std::vector<std::string> items = {"0,98", "0,95", "0,90", "0,80"};
    return items;
}

// The reliability is no numbered parameter: its caption is the window's.
constexpr const char* kReliabilityCaption = "Заданная надежность";

// ---------------------------------------------------------------------------

TDesign::TDesign() {
    // Only the constructor sets the selector to -1, since `New` skips it; a later `New` therefore
    // keeps the user's choice of standard.
    items_[Slot(param::LoadingGroupSelector)] = -1;
    New();
}

void TDesign::New() {
    // Forgotten first, so no value converted from the old inputs survives the reset.
    conversions_.Forget();
    for (int id = 1; id <= param::kParamCount; ++id) {
        const TParamInfo& info = ParamInfo(id);
        if (info.Kind == K::Choice && id != param::LoadingGroupSelector) {
            items_[Slot(id)] = -1;
        } else if (IsText(info.Kind)) {
            texts_[Slot(id)] = info.NewText;
        }
    }
    flags_.fill(false);
    // After `New`, `Drenage1` is the only flag that is on.
    flags_[static_cast<std::size_t>(TFlag::Drenage1)] = true;
    kn_.clear();
    layers_.clear();
    calcOptions_ = kNewCalcOptions;
}

int TDesign::ItemIndex(int id) const {
    KADRIX_ASSERT(ParamInfo(id).Kind == K::Choice);
    return items_[Slot(id)];
}

void TDesign::SetItemIndex(int id, int index) {
    conversions_.Forget();
    const auto count = static_cast<int>(ChoiceItems(id).size());
    // An index outside the current item list is stored as -1, meaning unset; for example index 5
    // for `Category`, which has 5 items, becomes -1. For `LoadingGroup` the count depends on the
    // selector.
    items_[Slot(id)] = index >= 0 && index < count ? index : -1;
    if (id == param::LoadingGroupSelector) {
        // Changing the standard can shorten the group list, so the stored group is checked again
        // right away.
        FillLoadGroups();
    }
}

const std::vector<std::string>& TDesign::ChoiceItems(int id) const {
    const TParamInfo& info = ParamInfo(id);
    KADRIX_ASSERT(info.Kind == K::Choice);
    if (id == param::LoadingGroup) {
        // The list is chosen at each call, so it changes as soon as the selector does.
        return LoadGroupItems(items_[Slot(param::LoadingGroupSelector)]);
    }
    return info.Items;
}

const std::string& TDesign::Text(int id) const {
    KADRIX_ASSERT(IsText(ParamInfo(id).Kind));
    return texts_[Slot(id)];
}

void TDesign::SetText(int id, std::string text) {
    KADRIX_ASSERT(IsText(ParamInfo(id).Kind));
    conversions_.Forget();
    texts_[Slot(id)] = std::move(text);
}

bool TDesign::Flag(TFlag flag) const {
    const auto i = static_cast<std::size_t>(flag);
    KADRIX_ASSERT(i < flags_.size());
    return flags_[i];
}

void TDesign::SetFlag(TFlag flag, bool on) {
    const auto i = static_cast<std::size_t>(flag);
    KADRIX_ASSERT(i < flags_.size());
    conversions_.Forget();
    flags_[i] = on;
}

// ---------------------------------------------------------------------------
// Remembered conversions

namespace {

// One converted input: nothing yet, its value, or the error converting it
// raised (kept beside the value's slot, raised again on every later call).
template <typename T>
struct TConverted {
    enum class TState : std::uint8_t { Unset, Value, Error };
    TState State = TState::Unset;
    T Value{};
    std::exception_ptr Error;
};

// The first call converts. A success is kept as the value, and a failure is kept as the exception
// and rethrown. Later calls return the value or rethrow that same exception without converting
// again, until `Forget` sets the slot back to Unset.
template <typename T, typename Convert>
T Remembered(TConverted<T>& slot, Convert&& convert) {
    using S = typename TConverted<T>::TState;
    if (slot.State == S::Value) {
        return slot.Value;
    }
    if (slot.State == S::Error) {
        std::rethrow_exception(slot.Error);
    }
    try {
        slot.Value = convert();
        slot.State = S::Value;
        return slot.Value;
    } catch (...) {
        slot.Error = std::current_exception();
        slot.State = S::Error;
        throw;
    }
}

}  // namespace

// `Ints` and `Floats` are indexed by parameter id like the table, `Traffic` by vehicle group 0 to
// 5; the reliability has one slot.
struct TDesign::TConversions {
    std::array<TConverted<int>, param::kParamCount + 1> Ints;
    std::array<TConverted<long double>, param::kParamCount + 1> Floats;
    std::array<TConverted<int>, 6> Traffic;
    TConverted<long double> Reliability;
};

TDesign::TConversionsHolder::TConversionsHolder() = default;
// A copy converts anew: what one design remembered is not the copy's.
TDesign::TConversionsHolder::TConversionsHolder(const TConversionsHolder&) {}
// An assigned design keeps whatever remembering mode it had but drops its cached results, because
// they were made from other inputs.
TDesign::TConversionsHolder& TDesign::TConversionsHolder::operator=(const TConversionsHolder&) {
    Forget();
    return *this;
}
TDesign::TConversionsHolder::~TConversionsHolder() = default;

// Calling it again keeps the existing cache instead of replacing it.
void TDesign::TConversionsHolder::Start() {
    if (!conversions_) {
        conversions_ = std::make_unique<TConversions>();
    }
}

void TDesign::TConversionsHolder::Forget() {
    // Resets every slot to Unset but leaves remembering switched on; before `Start` there is
    // nothing to reset.
    if (conversions_) {
        *conversions_ = TConversions{};
    }
}

void TDesign::RememberConversions() {
    conversions_.Start();
}

int TDesign::GetIntParam(int id) const {
    // Without `RememberConversions` every call converts the text again.
    if (TConversions* c = conversions_.Get()) {
        KADRIX_ASSERT(id >= 1 && id <= param::kParamCount);
        // For Num1 to Num6, `ConvertIntParam` goes through `GetTrafficCount`, so the count is
        // cached both here and in `Traffic`.
        return Remembered(c->Ints[std::size_t(id)], [&] { return ConvertIntParam(id); });
    }
    return ConvertIntParam(id);
}

long double TDesign::GetFloatParam(int id) const {
    const auto convert = [&] {
        const TParamInfo& info = ParamInfo(id);
        KADRIX_ASSERT(info.Kind == K::RealText);
        const std::string& text = texts_[Slot(id)];
        // An empty text fails with the parameter's missing message before any parsing. Otherwise
        // the trimmed text is parsed, with the caption passed to `ReadField`.
        kadrix::Check(!text.empty(), info.MissingMessage);
        return kadrix::ReadField(info.Caption,
                                 [&] { return kadrix::StrToFloatAny(kadrix::Trim(text)); });
    };
    if (TConversions* c = conversions_.Get()) {
        KADRIX_ASSERT(id >= 1 && id <= param::kParamCount);
        return Remembered(c->Floats[std::size_t(id)], convert);
    }
    return convert();
}

int TDesign::GetTrafficCount(int group) const {
    // Group g is read from parameter `Num1 + g`, which relies on Num1 to Num6 having consecutive
    // ids.
    KADRIX_ASSERT(group >= 0 && group <= 5);
    if (TConversions* c = conversions_.Get()) {
        return Remembered(c->Traffic[std::size_t(group)],
                          [&] { return ConvertTrafficCount(group); });
    }
    return ConvertTrafficCount(group);
}

long double TDesign::GetReliability() const {
    const auto convert = [&] {
        // Read from `kn_` and not from the parameter texts, and unlike them it is not trimmed
        // before parsing.
        kadrix::Check(!kn_.empty(), "Не задана надежность");
        return kadrix::ReadField(kReliabilityCaption, [&] { return kadrix::StrToFloatAny(kn_); });
    };
    if (TConversions* c = conversions_.Get()) {
        return Remembered(c->Reliability, convert);
    }
    return convert();
}

// ---------------------------------------------------------------------------
// Conversions

int TDesign::ConvertIntParam(int id) const {
    const TParamInfo& info = ParamInfo(id);
    switch (info.Kind) {
        case K::Choice: {
            const int index = items_[Slot(id)];
            // An unset choice is an error except for the selector, which may return -1.
            if (id != param::LoadingGroupSelector) {
                kadrix::Check(index >= 0, info.MissingMessage);
            }
            return index;
        }
        case K::IntegerText:
            if (id >= param::Num1 && id <= param::Num6) {
                // For example `Num3` gives group 2.
                return GetTrafficCount(id - param::Num1);
            }
            kadrix::Check(!texts_[Slot(id)].empty(), info.MissingMessage);
            return kadrix::ReadField(
                info.Caption, [&] { return kadrix::StrToInt(kadrix::Trim(texts_[Slot(id)])); });
        case K::Zero:
            return 0;
        case K::Measures:
            return (Flag(TFlag::Measure1) ? 1 : 0) + (Flag(TFlag::Measure2) ? 2 : 0);
        default:
            // Reached for `None`, `RealText` and `FreeText` ids; real values come from
            // `GetFloatParam` and free texts from `GetTextParam`.
            KADRIX_ASSERT(false && "GetIntParam does not serve this id");
            return 0;
    }
}

std::string TDesign::GetTextParam(int id) const {
    // Only these two free-text ids answer here; any other id gets an empty string.
    if (id == param::District || id == param::ObjName) {
        return texts_[Slot(id)];
    }
    return {};
}

int TDesign::ConvertTrafficCount(int group) const {
    const std::string& text = texts_[Slot(param::Num1 + group)];
    // A blank count means no vehicles of that group, not a missing input.
    if (text.empty()) {
        return 0;
    }
    return kadrix::ReadField(ParamInfo(param::Num1 + group).Caption,
                             [&] { return kadrix::StrToInt(kadrix::Trim(text)); });
}

void TDesign::FillLoadGroups() {
    conversions_.Forget();
    const int index = items_[Slot(param::LoadingGroup)];
    // The count comes from the list for the current selector. For example group 4, "Другая", under
    // the first standard's 5 items becomes -1 under the second standard's 4 items.
    const auto count = static_cast<int>(ChoiceItems(param::LoadingGroup).size());
    items_[Slot(param::LoadingGroup)] = index >= 0 && index < count ? index : -1;
}

// ---------------------------------------------------------------------------
// Layer rows

const TLayerRow& TDesign::LayerRow(int row) const {
    KADRIX_ASSERT(row >= 0 && row < LayerCount());
    return layers_[static_cast<std::size_t>(row)];
}

std::string LayerLimitMessage() {
    return kadrix::Format("Слой не добавлен: в конструкции может быть не больше %d слоев",
                          kMaxLayers);
}

int TDesign::AddLayerRow(TLayerRow row) {
    // Rejects a row past `kMaxLayers` with a message naming that limit; otherwise returns the new
    // row's index.
    if (LayerCount() >= kMaxLayers) {
        throw kadrix::ECadError(LayerLimitMessage());
    }
    layers_.push_back(std::move(row));
    return LayerCount() - 1;
}

void TDesign::DeleteLayerRow(int row) {
    KADRIX_ASSERT(row >= 0 && row < LayerCount());
    // Every later row moves up one index.
    layers_.erase(layers_.begin() + row);
}

const std::string& LayerValueCaption(int column) {
    static const std::array<std::string, 5> captions = {
        "Мин. толщина слоя, см", "Макс. толщина слоя, см", "Шаг перебора, см", "Условная стоимость",
        "Код материала"};
    KADRIX_ASSERT(column >= 0 && column < static_cast<int>(captions.size()));
    return captions[std::size_t(column)];
}

std::string LayerOwnerText(int row, const std::string& name) {
    // Rows are numbered from 1 for the user: row 0 named "Песок" gives слоя 1 "Песок".
    return kadrix::Format("слоя %d \"%s\"", row + 1, name);
}

namespace {

// Runs `read` over a value of the layer row `row` and names the value and the
// layer in a conversion error it raises; the name is made only then.
template <typename Read>
auto ReadLayerValue(int row, int column, const TLayerRow& r, Read&& read) {
    try {
        return read(r.Values[std::size_t(column)]);
    } catch (kadrix::EConvertError& e) {
        e.NameField(LayerValueCaption(column), LayerOwnerText(row, r.Name));
        throw;
    }
}

}  // namespace

long double TDesign::LayerNumber(int row, int column) const {
    KADRIX_ASSERT(column >= layer_value::Hmin && column <= layer_value::Price);
    // Never grouped numbers: "0,1" and "0.1" are the same step whatever the
    // user's separator, so a row typed before the separator changed, or in a
    // file made on another machine, still reads.
    return ReadLayerValue(row, column, LayerRow(row),
                          [](const std::string& text) { return kadrix::StrToFloatAny(text); });
}

std::int32_t TDesign::LayerCode(int row) const {
    // Unlike the design's integer texts, the code is not trimmed before parsing.
    return ReadLayerValue(row, layer_value::Code, LayerRow(row),
                          [](const std::string& text) { return kadrix::StrToInt(text); });
}

TLayer TDesign::ReadLayerRow(int row) const {
    TLayer layer;
    // The code is read first, so a bad code is reported before a bad thickness or price.
    layer.Code = LayerCode(row);
    layer.Name = LayerRow(row).Name;
    layer.Hmin = LayerNumber(row, layer_value::Hmin);
    layer.Hmax = LayerNumber(row, layer_value::Hmax);
    layer.Step = LayerNumber(row, layer_value::Step);
    layer.Price = LayerNumber(row, layer_value::Price);
    return layer;
}

void TDesign::WriteLayerRow(int row, const TLayer& layer) {
    KADRIX_ASSERT(row >= 0 && row < LayerCount());
    TLayerRow& r = layers_[static_cast<std::size_t>(row)];
    r.Name = layer.Name;
    // The texts must be in the order of `LayerValueCaption` and of the `layer_value` columns that
    // `ReadLayerRow` reads back.
    r.Values = {kadrix::FloatToStrGeneral(layer.Hmin), kadrix::FloatToStrGeneral(layer.Hmax),
                kadrix::FloatToStrGeneral(layer.Step), kadrix::FloatToStrGeneral(layer.Price),
                std::to_string(layer.Code)};
}

void TDesign::SwapLayerRows(int a, int b) {
    KADRIX_ASSERT(a >= 0 && a < LayerCount());
    KADRIX_ASSERT(b >= 0 && b < LayerCount());
    std::swap(layers_[static_cast<std::size_t>(a)], layers_[static_cast<std::size_t>(b)]);
}

bool TDesign::SameInputs(const TDesign& other) const {
    // Compares the stored inputs only; cached conversions and `calcOptions_` take no part.
    return items_ == other.items_ && texts_ == other.texts_ && flags_ == other.flags_ &&
           kn_ == other.kn_ && layers_ == other.layers_;
}

// ---------------------------------------------------------------------------

namespace {

std::string BadValue(std::string_view text) {
    return kadrix::Format("Неверное значение \"%s\"", kadrix::VisibleText(text));
}

}  // namespace

std::string CheckFloat(std::string_view text) {
    // An empty text counts as valid here; whether a value is required is decided later, when the
    // design is converted.
    if (text.empty()) {
        return {};
    }
    try {
        (void)kadrix::StrToFloatAny(text);
    } catch (const kadrix::EConvertError&) {
        // The message quotes the text through `VisibleText`.
        return BadValue(text);
    }
    return {};
}

std::string CheckInteger(std::string_view text) {
    // As in `CheckFloat`, an empty text yields no message, and a text `StrToInt` rejects yields
    // the same quoted message.
    if (text.empty()) {
        return {};
    }
    try {
        (void)kadrix::StrToInt(text);
    } catch (const kadrix::EConvertError&) {
        return BadValue(text);
    }
    return {};
}

}  // namespace durovia
