// The variants window over a large selection: how much memory the window
// takes beyond the selection's own store of the variants, how long after the
// walk over the combinations the list is on the screen, and how long closing
// the window takes.
//   variants_window_bench PROJECT.rrc [MAX_COMBINATIONS]
// The selection runs with the design's options of a new design on every
// core, as "Подбор конструкции" does; the window is drawn offscreen.
#include <malloc.h>
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CadGlb.h"
#include "Materials.h"
#include "Platform/Prompts.h"
#include "Progress.h"
#include "ProjectFile.h"
#include "Selection.h"
#include "Selection/VariantsWindow.h"

namespace {

using namespace durovia;
using Clock = std::chrono::steady_clock;

// The bytes the program holds on its heap: what it allocated and has not
// freed, whether or not the allocator gave freed memory back to the system.
double AllocatedBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Notes when the walk over the combinations has ended: the selection then
// only puts the passing variants in order.
class TWalkClock : public TProgressSink {
  public:
    void Open(const std::string&, std::int64_t) override {}
    void Update(std::int64_t, std::int64_t, const std::string&, const std::string&) override {}
    bool StopRequested() override { return false; }
    void Close() override {}
    void ShowStage(const std::string&) override { WalkEnded = Clock::now(); }
    Clock::time_point WalkEnded;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: variants_window_bench PROJECT.rrc [MAX_COMBINATIONS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    try {
        kadrix::SetDecimalSeparator(',');
        LoadCatalogue();
        TDesign design;
        ReadProjectFile(design, argv[1]);
        TSelectionSettings settings;
        settings.MaxCombinations = argc > 2 ? std::atoll(argv[2]) : kHighestVariantLimit;
        TWalkClock clock;
        TRunContext context;
        context.Progress = &clock;

        const double before = AllocatedBytes();
        const Clock::time_point start = Clock::now();
        const TSelectionResult result = SelectConstructions(design, settings, context);
        const Clock::time_point selected = Clock::now();
        if (result.Outcome != TSelectionOutcome::Found) {
            std::fprintf(stderr, "the selection found no variants\n");
            return 1;
        }
        const TVariantList& variants = *result.Variants;
        const double store = AllocatedBytes();

        TQtPrompts prompts;
        auto dialog = std::make_unique<TVariantsWindow>(prompts, design, variants,
                                                        QString::fromLocal8Bit(argv[1]));
        dialog->show();
        // The first picture of the list: the rows are laid out and painted.
        dialog->findChild<QTreeView*>(QStringLiteral("lvVariants"))->viewport()->repaint();
        QApplication::processEvents();
        const Clock::time_point shown = Clock::now();
        const double window = AllocatedBytes();

        const Clock::time_point closing = Clock::now();
        dialog->reject();
        dialog.reset();
        QApplication::processEvents();
        const Clock::time_point closed = Clock::now();

        const double count = variants.Count();
        std::printf("combinations                     %lld\n",
                    static_cast<long long>(result.Combinations));
        std::printf("passing variants                 %.0f\n", count);
        std::printf("selection                        %.2f s\n", Seconds(selected - start));
        std::printf("walk's end to the list shown     %.2f s (ordering %.2f s, window %.2f s)\n",
                    Seconds(shown - clock.WalkEnded), Seconds(selected - clock.WalkEnded),
                    Seconds(shown - selected));
        std::printf("closing the window               %.3f s\n", Seconds(closed - closing));
        std::printf("the selection's store (heap)     %.1f MB, %.0f bytes a variant\n",
                    (store - before) / 1e6, (store - before) / count);
        std::printf("the window beyond the store      %.1f MB, %.0f bytes a variant (heap)\n",
                    (window - store) / 1e6, (window - store) / count);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("peak of the process              %.1f MB\n",
                    static_cast<double>(usage.ru_maxrss) * 1024 / 1e6);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
