// The design conditions of the calculation record: every input of the main
// window's four tabs, in the tabs' order, with its value and unit.
#include <array>
#include <string>
#include <vector>

#include "CalculationRecord.h"
#include "Calculator.h"

namespace durovia {

namespace {

// Every row's value column takes one of these four texts or a typed value. A disabled input shows
// kNotUsed even when it holds a value. A blank typed value, or a choice with no valid item, shows
// kNotGiven.
constexpr const char* kNotUsed = "не используется";
constexpr const char* kNotGiven = "не задано";
constexpr const char* kYes = "да";
constexpr const char* kNo = "нет";

using TRows = std::vector<std::vector<std::string>>;

// The rows of one tab as they are added: each input with the window's
// caption (without its unit), its value and its unit.
class TConditionRows {
  public:
    // Keeps a reference to the design, so the design must outlive the object. Rows build up in the
    // order of the calls until Take hands them over.
    explicit TConditionRows(const TDesign& design) : design_(design) {}

    // A typed input, or a choice by its item.
    void Input(const char* caption, int id, const char* unit = "", bool used = true) {
        // The disabled case is tested first and wins over any value. A choice shows the text of
        // its item when the index lies inside the item list. Otherwise it reads "не задано", as
        // for an index of -1 or one past the list. Any other input shows its text as typed.
        std::string value;
        if (!used) {
            value = kNotUsed;
        } else if (ParamInfo(id).Kind == TParamKind::Choice) {
            const int item = design_.ItemIndex(id);
            const auto& items = design_.ChoiceItems(id);
            value = item >= 0 && item < int(items.size()) ? items[std::size_t(item)] : kNotGiven;
        } else {
            value = Given(design_.Text(id));
        }
        Add(caption, value, unit);
    }
    void Switch(const char* caption, TFlag flag, bool used = true) {
        // A disabled switch reads "не используется" whatever its flag. A switch never carries a
        // unit.
        Add(caption, !used ? kNotUsed : design_.Flag(flag) ? kYes : kNo, "");
    }
    void Add(const std::string& caption, const std::string& value, const std::string& unit) {
        rows_.push_back({caption, value, unit});
    }
    // Text made only of spaces counts as not given. Any other text is returned untrimmed, so it
    // prints exactly as typed.
    static std::string Given(const std::string& text) {
        return kadrix::Trim(text).empty() ? kNotGiven : text;
    }
    // Moves the rows out and leaves this object's rows moved-from. It is meant as the last call on
    // the object.
    TRows Take() { return std::move(rows_); }

  private:
    const TDesign& design_;
    TRows rows_;
};

// The flags the window shows as a list of switches, named by their texts and
// joined: "осушения; поглощения", or "нет".
std::string ChosenOf(const TDesign& design,
                     std::initializer_list<std::pair<TFlag, const char*>> flags) {
    // Names are joined in the order of the list, not the order they were set. For example, only
    // Measure2 set gives "монолитные слои основания"; Drenage1 and Drenage3 set give their two
    // names with "; " between.
    std::string text;
    for (const auto& [flag, name] : flags) {
        if (design.Flag(flag)) {
            text += (text.empty() ? "" : "; ") + std::string(name);
        }
    }
    return text.empty() ? kNo : text;
}

}  // namespace

// Each tab adds its rows in the window's order. The rows come back as caption, value, unit triples
// ready for the conditions table.
std::vector<std::vector<std::string>> DesignConditionRows(const TDesign& design, int tab) {
    TConditionRows rows(design);
    switch (tab) {
        case 0:
            rows.Input("Район проектирования", param::District);
            rows.Input("Название объекта", param::ObjName);
            rows.Input("Дорожно-климатическая зона", param::Zone);
            rows.Input("Схема увлажнения рабочего слоя", param::TerraType);
            rows.Input("Тип местности по рельефу", param::ReliefType);
            rows.Input("Поправка на влажность", param::Delta2, "доли Wт");
            rows.Input("Номер района по количеству расчетных дней", param::NDistrict);
            rows.Input("Категория дороги", param::Category);
            rows.Input("Количество полос движения", param::NumStrips);
            rows.Input("Номер полосы от обочины", param::NStrip);
            rows.Input("Тип дорожной одежды", param::RoadbedType);
            // The reliability is read through Kn() as text rather than by a parameter id, so it
            // skips Input and goes through Given directly.
            rows.Add("Заданная надежность", TConditionRows::Given(design.Kn()), "");
            rows.Input("Тип земляного полотна", param::GruntType);
            rows.Input("Глубина промерзания грунта от поверхности покрытия", param::Zpr, "м");
            rows.Input("Расстояние от низа дорожной одежды до расчетного УГВ", param::Zugv, "м");
            rows.Input("Коэффициент уплотнения грунта", param::Kupl);
            break;
        case 1: {
            // The window's enabling rules: the user's own load and pressure
            // only where the load group takes them, the traffic only when the
            // total number of applications is not given.
            const bool snp = design.Flag(TFlag::EnterSNp);
            // The intensity is used only when its switch is on and the total is not given. For
            // example, with EnterSNp off and EnterNp on, Np shows its value and the six traffic
            // counts read "не используется".
            const bool np = !snp && design.Flag(TFlag::EnterNp);
            rows.Input("Определять нагрузку по", param::LoadingGroupSelector);
            rows.Input("Группа расчетной нагрузки", param::LoadingGroup);
            rows.Switch("Однобалонное колесо", TFlag::Kb);
            rows.Input("Статическая нагрузка на колесо", param::Qrst, "кН", UsesOwnLoad(design));
            rows.Input("Давление в шине", param::P, "МПа", UsesOwnPressure(design));
            rows.Switch("Задать суммарное число приложений расчетной нагрузки", TFlag::EnterSNp);
            rows.Input("Суммарное число приложений расчетной нагрузки", param::Snp, "", snp);
            // The intensity switch itself is disabled while the total number of applications is
            // given.
            rows.Switch("Задать приведенную интенсивность на одну полосу", TFlag::EnterNp, !snp);
            rows.Input("Приведенная интенсивность на одну полосу", param::Np, "авт/сут", np);
            // The service life, growth factor and year only feed the computed total, so they are
            // disabled when the total is typed in.
            rows.Input("Срок службы", param::Tsl, "лет", !snp);
            rows.Input("Показатель изменения интенсивности", param::Q, "", !snp);
            rows.Input("Год, на который задана интенсивность", param::T, "", !snp);
            static constexpr std::array<const char*, 6> kTraffic = {
                "Легкие грузовые автомобили грузоподъемностью от 1 до 2 т",
                "Средние грузовые автомобили грузоподъемностью от 2 до 5 т",
                "Тяжелые грузовые автомобили грузоподъемностью от 5 до 8 т",
                "Очень тяжелые грузовые автомобили грузоподъемностью более 8 т",
                "Автобусы",
                "Тягачи с прицепами",
            };
            // The six traffic parameters are taken as the consecutive ids from Num1, in the order
            // of kTraffic.
            for (std::size_t i = 0; i < kTraffic.size(); ++i) {
                rows.Input(kTraffic[i], param::Num1 + int(i), "авт/сут", !snp && !np);
            }
            break;
        }
        case 2:
            rows.Switch("Штыри в поперечных швах", TFlag::Ksht);
            rows.Switch("Принимать минимальную толщину плиты c учетом методических указаний",
                        TFlag::CheckMinimumHeight);
            break;
        case 3: {
            // The trench sizes at the bottom of this tab are used only when the drainage-in-trench
            // method is switched on.
            const bool trench = design.Flag(TFlag::Drenage2);
            // Several methods may be switched on at once. All the chosen ones are listed in one
            // row.
            rows.Add("Способ расчета",
                     ChosenOf(design, {{TFlag::Drenage1, "осушения"},
                                       {TFlag::Drenage2, "осушения с дренажом в ровике"},
                                       {TFlag::Drenage3,
                                        "осушения за период запаздывания отвода "
                                        "воды"},
                                       {TFlag::Drenage4, "поглощения"}}),
                     "");
            rows.Input("Рабочая отметка насыпи", param::Hrn, "м");
            rows.Input("Уклон низа дренирующего слоя", param::Idr, "‰");
            rows.Add("Меры по регулированию водно-теплового режима",
                     ChosenOf(design, {{TFlag::Measure1, "укрепление обочин"},
                                       {TFlag::Measure2, "монолитные слои основания"}}),
                     "");
            rows.Input("Продольный уклон выше перелома профиля", param::I1, "‰");
            rows.Input("Продольный уклон ниже перелома профиля", param::I2, "‰");
            rows.Input("Коэффициент фильтрации", param::Kf, "м/сут");
            rows.Input("Время запаздывания", param::Tz, "сут");
            rows.Input("Коэффициент пористости дренирующего слоя", param::Kpor);
            rows.Input("Тип поперечника", param::CrossType);
            rows.Input("Длина пути фильтрации", param::Lput, "м");
            rows.Input("Ширина проезжей части", param::Bpav, "м");
            rows.Input("Ширина ровика по верху", param::RovB, "м", trench);
            rows.Input("Глубина ровика до низа трубы", param::RovH, "м", trench);
            rows.Input("Диаметр трубы", param::RovD, "м", trench);
            break;
        }
        // A tab outside 0 to 3 trips the assertion and adds no rows.
        default:
            KADRIX_ASSERT(false && "the main window has four tabs");
    }
    return rows.Take();
}

}  // namespace durovia
