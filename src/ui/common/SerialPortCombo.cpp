/*
 * Both overloads clear the combo box and then refill it with the list InterDevEntries answers,
 * either for the machine's ports or for the given device paths.
 */
#include "ui/common/SerialPortCombo.h"

#include "hardware/tester/SerialPortList.h"

#include <QComboBox>

namespace kv {

namespace {

void Fill(QComboBox& aBox, const QStringList& aEntries)
{
    aBox.clear();
    aBox.addItems(aEntries);
}

} // namespace

void InterMakeDevEntriesDx(QComboBox& aBox) { Fill(aBox, InterDevEntries()); }

void InterMakeDevEntriesDx(QComboBox& aBox, const std::vector<std::string>& aPortPaths)
{
    Fill(aBox, InterDevEntries(aPortPaths));
}

} // namespace kv
