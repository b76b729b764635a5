// The settings values are inline variables of ProgramSettings.h; this unit gives the plain
// library a translation unit of its own.
#include "storage/ProgramSettings.h"
