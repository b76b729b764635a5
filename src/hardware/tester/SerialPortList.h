#pragma once
// The serial ports of the machine as the options dialogs offer them, and whether a port can be
// used right now.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace kv {

// The entry for "no port" (German "<Kein>"), in the current language.
QString KeinComText();

// The entries of a port choice: first KeinComText(), then the ports' device paths in natural
// order of their names ("/dev/ttyS2" before "/dev/ttyS10"). Entry i (from 1) is the i-th port,
// as SerialPortByNumber counts them.
QStringList InterDevEntries(const std::vector<std::string>& aPortPaths);
// The same for the ports of this machine.
QStringList InterDevEntries();

// True when aPort (a device path or a name under /dev) can be opened exclusively; it is closed
// again at once.
bool CanOpenCom(const QString& aPort);

} // namespace kv
