// The main window as its tests drive it: a new window over scripted prompts
// for each test function, its controls found by name, and fresh copies of the
// sample projects. Shared by MainWindowTest, MainWindowFilesTest and
// MainWindowLayersTest.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "MainWindow/MainWindow.h"

namespace durovia::test_util {

// A fresh copy of a sample project in a folder of the tests, so that nothing
// a test saves reaches the samples themselves.
inline QString Sample(const char* name) {
    static const QString kSamples = QStringLiteral(TEST_SOURCE_ROOT "/examples/");
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QString::fromLatin1(name));
    QFile::remove(copy);
    QFile::copy(kSamples + QString::fromLatin1(name), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// TMainWindowFixture holds the window of a test and its prompts. A test class
// takes it as a base and calls StartTestCase from initTestCase, OpenWindow
// from init and CloseWindow from cleanup, so that each test function starts
// from a new window with the user's settings in a folder of the test's own.
class TMainWindowFixture {
  protected:
    void StartTestCase() {
        UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
    }
    void OpenWindow() {
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
    }
    void CloseWindow() {
        window_.reset();
        prompts_.reset();
    }

    TMainWindow& W() { return *window_; }
    TScriptedPrompts& P() { return *prompts_; }
    template <typename T>
    T* Child(const char* name) {
        T* child = window_->findChild<T*>(QString::fromLatin1(name));
        if (!child) {
            qFatal("no control %s", name);
        }
        return child;
    }
    QComboBox* Combo(const char* name) { return Child<QComboBox>(name); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return Child<QCheckBox>(name); }
    bool Enabled(const char* name) { return Child<QWidget>(name)->isEnabled(); }
    // Closes the window and answers whether it closed; the question, if any,
    // is answered with `answer`.
    bool TryClose(int answer = msg_button::Cancel) {
        P().Answers.push_back(answer);
        const bool closed = W().close();
        P().Answers.clear();
        return closed;
    }

    QTemporaryDir config_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TMainWindow> window_;
};

}  // namespace durovia::test_util
