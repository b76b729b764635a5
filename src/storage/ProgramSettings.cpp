// The settings values are inline variables of ProgramSettings.h; this unit holds the derived values.
#include "storage/ProgramSettings.h"

namespace kv {

void MakeWerteMillisekunden()
{
    pmwAmpel1FussRot = pmAmpel1FussRot * 1000;
    pmwAmpel1Fuss = pmAmpel1Fuss * 1000;
    pmwAmpel1Strasse = pmAmpel1Strasse * 1000;
    pmwAmpel2FussRot = pmAmpel2FussRot * 1000;
    pmwAmpel2Strasse1 = pmAmpel2Strasse1 * 1000;
    pmwAmpel2Strasse2 = pmAmpel2Strasse2 * 1000;
    pmwGasEinFlacker = pmGasEinFlacker * 1000;
}

} // namespace kv
