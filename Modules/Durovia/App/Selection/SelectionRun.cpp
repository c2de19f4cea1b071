#include "Selection/SelectionRun.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <system_error>

#include "CadGlb.h"
#include "Messages.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "Selection/ProgressForm.h"

namespace durovia {

TSelectionResult TSelectionRun::Run(TDesign design, const TSelectionSettings& settings,
                                    const std::function<void(const TSelectionResult&)>& prepare,
                                    std::int64_t cheapest) {
    TSelectionResult result;
    ExecuteWith(
        {QStringLiteral("Подготовка списка вариантов..."), {}, settings.StartThread},
        [&](const TRunContext& context) {
            result = cheapest > 0
                         ? SelectCheckedCheapestConstructions(std::move(design), cheapest, settings,
                                                              context)
                         : SelectCheckedConstructions(std::move(design), settings, context);
        },
        [&] { prepare(result); });
    return result;
}

void TSelectionRun::Execute(const std::function<void(const TRunContext&)>& command,
                            const std::function<std::thread(std::function<void()>)>& startThread,
                            const QString& holdText, const std::function<void()>& prepare,
                            QWidget* progressOwner) {
    ExecuteWith({holdText, {}, startThread, progressOwner}, command, prepare);
}

void TSelectionRun::RunCommand(const std::function<void(const TRunContext&)>& command) {
    ExecuteWith({{}, QStringLiteral("Расчет..."), {}}, command, {});
}

void TSelectionRun::ExecuteWith(const TOptions& options,
                                const std::function<void(const TRunContext&)>& work,
                                const std::function<void()>& prepare) {
    // The command runs on a thread of its own (the selection on the core's
    // workers too); this thread waits in an event loop, so the window
    // repaints and "Стоп" is heard. Nothing of the window can be used
    // meanwhile.
    TWindowProgress progress(options.ProgressOwner != nullptr ? options.ProgressOwner : &window_);
    if (!options.HoldText.isEmpty()) {
        progress.HoldOnClose(options.HoldText);
    }
    TWarningBoxes warnings;
    std::exception_ptr error;
    QEventLoop loop;
    const std::function<void()> run = [&] {
        try {
            TRunContext context;
            context.Progress = &progress;
            context.Warnings = &warnings;
            work(context);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    // A machine out of threads refuses this one too: the command then runs
    // on this thread, as the tool's does, from the loop's first event (the
    // selection with whatever workers the core still gets); its progress
    // handles the window's events as it goes, so the window still repaints
    // and hears "Стоп".
    std::thread worker;
    try {
        worker = options.StartThread ? options.StartThread(run) : std::thread(run);
    } catch (const std::system_error&) {
        progress.RunsOnWindowThread();
        QMetaObject::invokeMethod(&loop, run, Qt::QueuedConnection);
    }
    if (!options.BusyTitle.isEmpty()) {
        progress.ShowBusy(options.BusyTitle, kBusyDelay);
    }
    // Nothing of this thread runs until the loop does, so these are set before
    // the first event of the run is seen. The disabled window loses its
    // focus; the control that had it gets it back afterwards.
    const QPointer<QWidget> focus = window_.focusWidget();
    const bool active = window_.isActiveWindow();
    window_.setEnabled(false);
    running_ = &progress;
    loop.exec();
    if (worker.joinable()) {
        worker.join();
    }
    running_ = nullptr;
    if (!error && !closeAfterRun_ && prepare) {
        try {
            prepare();
        } catch (...) {
            error = std::current_exception();
        }
    }
    progress.Finish();
    window_.setEnabled(true);
    // The window had the keyboard before the run; the menu the command came
    // from, closed meanwhile, may hold it hidden: it goes back to the window.
    if (const QWidget* now = QApplication::activeWindow();
        active && (now == nullptr || !now->isVisible())) {
        QApplication::setActiveWindow(window_.window());
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    warnings.ShowBoxes(prompts_, &window_);
    if (closeAfterRun_) {
        // The program was closed during the run: it closes now.
        closeAfterRun_ = false;
        QTimer::singleShot(0, &window_, &QWidget::close);
        throw kadrix::EAbort();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void TSelectionRun::StopAndClose() {
    if (running_ != nullptr) {
        closeAfterRun_ = true;
        running_->RequestStop();
    }
}

}  // namespace durovia
