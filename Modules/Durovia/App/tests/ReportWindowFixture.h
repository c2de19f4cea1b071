// What the tests of the report window share: the report's lines and the
// window's buttons. Shared by ReportWindowTest and ReportWindowPrintTest.
#pragma once

#include <QPushButton>
#include <QString>
#include <string>
#include <vector>

#include "Reports/ReportWindow.h"

namespace durovia::test_util {

using Lines = std::vector<std::string>;

inline QPushButton* Button(const TReportWindow& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace durovia::test_util
