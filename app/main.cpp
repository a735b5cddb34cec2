// The program entry: the data module first, then the main window when the run goes on.
#include "DataModule.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle());
    int rc = 0;
    CreateDataModule();
    if (DM && DM->ContinueRun) {
        TFormVTNMain window;
        window.show();
        rc = QApplication::exec();
    }
    DestroyDataModule();
    return rc;
}
