// What the tests of the drawing view and of its window share: drawings built
// of a few entities, the picture the view shows and what it holds, and the
// comparison of two views. Shared by CadViewTest and DrawingWindowTest.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "Drawing/CadView.h"
#include "Drawings.h"

namespace durovia::test_util {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kWhite = 0xFFFFFF;

inline kadrix::TEntity Entity(kadrix::TEntityData data, int color = kadrix::kColorByLayer,
                              const std::string& layer = "0") {
    kadrix::TEntity e;
    e.Layer = layer;
    e.Color = color;
    e.Data = std::move(data);
    return e;
}

inline kadrix::TEntity Rectangle(double x1, double y1, double x2, double y2, int color = 7) {
    return Entity(
        kadrix::TPolyline{
            {{x1, y1, 0, 0}, {x2, y1, 0, 0}, {x2, y2, 0, 0}, {x1, y2, 0, 0}}, true, 0},
        color);
}

inline kadrix::TEntity Solid(double x1, double y1, double x2, double y2, int color,
                             const std::string& layer = "0") {
    kadrix::TSolid s;
    s.Corners = {kadrix::TPoint3D{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
    return Entity(s, color, layer);
}

// The view as the screen shows it.
inline QImage Picture(CadView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb Rgb(const QImage& image, const QPoint& p) {
    return image.pixel(p) & 0xFFFFFF;
}

// The box of the pixels that are not black, or of those of one colour.
inline QRect DrawnBox(const QImage& image, std::optional<QRgb> color = {}) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = Rgb(image, {x, y});
            if (color ? rgb == *color : rgb != kBlack) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

inline void CompareWindows(const QRectF& actual, const QRectF& expected) {
    const double tolerance = 1e-9 * std::max(expected.width(), expected.height());
    QVERIFY2(std::abs(actual.left() - expected.left()) <= tolerance &&
                 std::abs(actual.top() - expected.top()) <= tolerance &&
                 std::abs(actual.width() - expected.width()) <= tolerance &&
                 std::abs(actual.height() - expected.height()) <= tolerance,
             qPrintable(QStringLiteral("(%1, %2, %3 × %4) instead of (%5, %6, %7 × %8)")
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));
}

}  // namespace durovia::test_util
