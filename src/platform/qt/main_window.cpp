#include "main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>

namespace vellora::qt {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
}

void MainWindow::ResizeInner(int width, int height) {
    resize(width, height);
    if (layout() != nullptr) layout()->activate();
    if (centralWidget() != nullptr) {
        resize(QSize(width, height) + (size() - centralWidget()->size()));
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // A browser prints on its own print shortcut; the engine leaves that to the program that embeds it.
    if (event->matches(QKeySequence::Print)) {
        event->accept();
        emit printShortcut();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_allowed_) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

}  // namespace vellora::qt
