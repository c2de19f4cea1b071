// StImgFrm: the splash window shown for a moment at start.
#pragma once

#include <QWidget>

class QLabel;

namespace durovia {

// The splash's version line.
inline constexpr const char* kSplashVersionFormat = "По МР 21.03-99. Версия %d.%d (%s)";

// TSplashWindow is the borderless splash: 420 × 265, always on top,
// centred on the screen, filled by the start picture, with the version line
// in bold near its lower right corner.
class TSplashWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TSplashWindow(QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return version_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* version_;
};

// Shows the splash, paints it at once, keeps it for `milliseconds` and
// destroys it.
void ShowSplash(int milliseconds = 500);

}  // namespace durovia
