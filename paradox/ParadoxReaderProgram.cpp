// wyrparadoxread: reads a site's Paradox tables for wyrmakesitedb, which starts it.
#include "ParadoxParts.h"

int main(int argc, char* argv[])
{
    return ParadoxDetail::ParadoxReaderMain(argc, argv);
}
