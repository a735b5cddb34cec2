// The peer of a start: a bare Qt program of its own that shows one window with one label, the
// wizard's size and title text, and runs its event loop. Started like the wizard, under the
// first-paint shim, it gives what any Qt window costs to reach the screen.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(499, 451);
    auto* label = new QLabel(QStringLiteral("VTN wyr file builder"), &window);
    label->move(20, 20);
    window.show();
    return QApplication::exec();
}
