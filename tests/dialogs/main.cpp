// Runs the test classes of every dialog in one program.
#include "DialogTests.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += RunAboutTests(argc, argv);
    failed += RunSelectCoAuthorTests(argc, argv);
    failed += RunCoAuthorManagerTests(argc, argv);
    failed += RunHelpTests(argc, argv);
    failed += RunPromptsTests(argc, argv);
    failed += RunAccessibilityTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
