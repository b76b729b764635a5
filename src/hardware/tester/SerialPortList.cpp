#include "hardware/tester/SerialPortList.h"

#include "hardware/serial/SerialLine.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <algorithm>

namespace kv {

QString KeinComText() { return QCoreApplication::translate("SerialPortList", "<Kein>", "KeinCom"); }

QStringList InterDevEntries(const std::vector<std::string>& aPortPaths)
{
    std::vector<std::string> paths;
    paths.reserve(aPortPaths.size());
    for (const std::string& p : aPortPaths)
        if (!p.empty())
            paths.push_back(p);
    // By the port's name (the part after the folder), as the machine's port list is ordered.
    const auto name = [](const std::string& p) {
        const std::size_t slash = p.rfind('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const std::string& a, const std::string& b) { return NaturalLess(name(a), name(b)); });
    QStringList entries{KeinComText()};
    for (const std::string& p : paths)
        entries.append(QString::fromStdString(p));
    return entries;
}

QStringList InterDevEntries() { return InterDevEntries(SerialPortPaths()); }

bool CanOpenCom(const QString& aPort)
{
    if (aPort.isEmpty())
        return false;
    QSerialPort port;
    port.setPortName(aPort);
    // QSerialPort takes the port exclusively (a lock file and TIOCEXCL).
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
}

} // namespace kv
