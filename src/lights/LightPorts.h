#pragma once
// How many outputs an effect occupies and which of the named effect groups it belongs to. The
// list editor hides the outputs an effect covers, and the printed lists show the same span.

namespace kv {

// The last output an effect of type aTyp placed on aPort occupies (aPort for one-output effects).
int GetPorts(int aTyp, int aPort);

// The index (0..5) of the last named effect group (LichterTyp) that contains aTyp; 0 when none.
int GetTypTyp(int aTyp);

} // namespace kv
