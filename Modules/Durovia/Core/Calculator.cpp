#include "Calculator.h"

#include <cmath>

#include "CadGlb.h"
#include "Calcs.h"
#include "DbTables.h"
#include "Messages.h"

namespace durovia {

namespace {

// Parameter ids read here.

// The wheel of "Другая" under ГОСТ Р 52748-2007 has the stamps of the
// standard's groups.
constexpr long double kGostStampDiameter = 39;
constexpr long double kGostDynamicDiameter = 34;
// Under ОДН 218.046-01 the static stamp of "Другая" is this much wider than
// the one of its load and pressure.
constexpr long double kStaticStampFactor = 1.14L;
// Share of the traffic of the design lane that counts in the total.
constexpr long double kTrafficShare = 0.7L;

void CheckServiceYear(int t, int tsl) {
    kadrix::Check(t >= 1 && t <= tsl,
                  kadrix::Format("Год, на который задана интенсивность должен быть в пределах "
                                 "от 1 до %d",
                                 tsl));
}

// A growth factor of 0 or below has no meaning and would divide by zero.
void CheckGrowthFactor(long double q) {
    kadrix::Check(q > 0, "Показатель изменения интенсивности должен быть больше нуля");
}

}  // namespace

bool TCalculator::IsTableGroup(int group, int selector) const {
    return group < static_cast<int>(LoadGroupItems(selector).size()) - 1;
}

long double TCalculator::UserStampDiameter() const {
    // The diameter of the user's load is a square root of load over pressure:
    // both must be positive to give a stamp at all.
    const long double q = design_.GetFloatParam(param::Qrst);
    const long double p = design_.GetFloatParam(param::P);
    kadrix::Check(q > 0, "Статическая нагрузка на колесо должна быть больше нуля");
    kadrix::Check(p > 0, "Давление в шине должно быть больше нуля");
    return StampDiameterFromLoad(q, p);
}

long double TCalculator::DesignStampDiameter(bool report) const {
    const int group = design_.GetIntParam(param::LoadingGroup);
    const int selector = design_.GetIntParam(param::LoadingGroupSelector);
    long double d = 0;
    if (IsTableGroup(group, selector)) {
        d = LoadGroupStampDiameter(group, selector);
    } else if (selector != 0) {
        d = kGostStampDiameter;
    } else {
        d = std::nearbyint(kStaticStampFactor * UserStampDiameter());
    }
    if (report) {
        AddMessageFmt("Группа расчетной нагрузки - %s",
                      design_.ChoiceItems(param::LoadingGroup)[static_cast<std::size_t>(group)]);
        AddMessageFmt("Диаметр штампа расчетного колеса - %0.3f см", d);
    }
    return d;
}

long double TCalculator::DynamicStampDiameter() const {
    const int group = design_.GetIntParam(param::LoadingGroup);
    const int selector = design_.GetIntParam(param::LoadingGroupSelector);
    if (IsTableGroup(group, selector)) {
        return LoadGroupDynamicDiameter(group, selector);
    }
    if (selector != 0) {
        return kGostDynamicDiameter;
    }
    return std::nearbyint(UserStampDiameter());
}

long double TCalculator::DesignPressure(bool report) const {
    const int group = design_.GetIntParam(param::LoadingGroup);
    const int selector = design_.GetIntParam(param::LoadingGroupSelector);
    long double p = 0;
    if (IsTableGroup(group, selector)) {
        p = LoadGroupPressure(group, selector);
    } else if (selector != 0) {
        p = PressureFromLoad(design_.GetFloatParam(param::Qrst), kGostDynamicDiameter);
    } else {
        p = design_.GetFloatParam(param::P);
    }
    if (report) {
        AddMessageFmt("Давление от колеса на покрытие - %0.3f МПа", p);
    }
    return p;
}

long double TCalculator::DesignWheelLoad() const {
    const int group = design_.GetIntParam(param::LoadingGroup);
    const int selector = design_.GetIntParam(param::LoadingGroupSelector);
    if (IsTableGroup(group, selector)) {
        return LoadGroupWheelLoad(group, selector);
    }
    return design_.GetFloatParam(param::Qrst);
}

long double TCalculator::ReducedIntensity(bool report) const {
    if (design_.Flag(TFlag::EnterSNp)) {
        return 0;
    }
    long double np = 0;
    if (design_.Flag(TFlag::EnterNp)) {
        np = design_.GetFloatParam(param::Np);
    } else {
        // The inputs are read in this order, so their errors come in it.
        int counts[6];
        for (int i = 0; i < 6; ++i) {
            counts[i] = design_.GetTrafficCount(i);
        }
        (void)DesignWheelLoad();
        (void)design_.GetIntParam(param::LoadingGroup);
        const int lane = design_.GetIntParam(param::NStrip);
        const int lanes = design_.GetIntParam(param::NumStrips);
        const long double laneFactor = LaneFactor(lanes, lane);
        long double vehicles = 0;
        for (int i = 0; i < 6; ++i) {
            vehicles += VehicleFactor(i) * static_cast<long double>(counts[i]);
        }
        np = laneFactor * vehicles;
    }
    if (report) {
        AddMessageFmt("Приведенная интенсивность на год службы T=%d - %0.3f авт/сут",
                      design_.GetIntParam(param::T), np);
    }
    return np;
}

long double TCalculator::TotalApplications(bool report) const {
    const bool given = design_.Flag(TFlag::EnterSNp);
    long double total = 0;
    if (given) {
        total = design_.GetFloatParam(param::Snp);
    } else {
        const long double np = ReducedIntensity(false);
        const long double q = design_.GetFloatParam(param::Q);
        const int category = design_.GetIntParam(param::Category);
        const int roadbedType = design_.GetIntParam(param::RoadbedType);
        const int district = design_.GetIntParam(param::NDistrict);
        const int tsl = design_.GetIntParam(param::Tsl);
        const int t = design_.GetIntParam(param::T);
        CheckServiceYear(t, tsl);
        CheckGrowthFactor(q);
        const long double kc = TrafficSummationFactor(q, tsl);
        total = TrafficDeviationFactor(category, roadbedType) *
                ((kc / IntPower(q, t - 1)) * (kTrafficShare * np) * DesignDays(district));
    }
    if (report) {
        if (!given) {
            const int tsl = design_.GetIntParam(param::Tsl);
            AddMessageFmt(
                "Приведенная интенсивность на срок службы дорожной одежды T= %d - %0.3f авт/сут",
                tsl, EndOfLifeIntensity());
        }
        AddMessageFmt("Расчетное количество дней в году - %d",
                      DesignDays(design_.GetIntParam(param::NDistrict)));
        AddMessageFmt("Суммарное расчетное число приложений расчетной нагрузки - %0.3f", total);
    }
    return total;
}

long double TCalculator::EndOfLifeIntensity() const {
    const long double np = ReducedIntensity(false);
    const long double q = design_.GetFloatParam(param::Q);
    const int tsl = design_.GetIntParam(param::Tsl);
    const int t = design_.GetIntParam(param::T);
    CheckServiceYear(t, tsl);
    CheckGrowthFactor(q);
    return np * IntPower(q, tsl - 1) / IntPower(q, t - 1);
}

void CalcLoadings(const TDesign& design) {
    ClearMessages();
    const TCalculator calc(design);
    calc.DesignStampDiameter(true);
    calc.ReducedIntensity(true);
    calc.TotalApplications(true);
}

}  // namespace durovia
