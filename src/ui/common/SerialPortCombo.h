#pragma once
// Fills a port choice of the options dialogs with the serial ports of the machine.

#include <string>
#include <vector>

class QComboBox;

namespace kv {

// Clears aBox and fills it with "no port" and then the ports (InterDevEntries).
void InterMakeDevEntriesDx(QComboBox& aBox);
// The same from the given device paths.
void InterMakeDevEntriesDx(QComboBox& aBox, const std::vector<std::string>& aPortPaths);

} // namespace kv
