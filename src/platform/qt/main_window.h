#pragma once

#include <QMainWindow>

namespace vellora::qt {

// The window `main`. A close request only hides it; the process ends through an explicit quit.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Sets the size of the client area (the web view), not counting the menu bar.
    void ResizeInner(int width, int height);
    // Lets the next close request through (used when the application quits).
    void AllowClose() { closing_allowed_ = true; }

signals:
    // The print shortcut reached the window: the page did not claim it (pages that forbid printing cancel
    // it).
    void printShortcut();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The web view hands the window the key presses its page left unhandled.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool closing_allowed_ = false;
};

}  // namespace vellora::qt
