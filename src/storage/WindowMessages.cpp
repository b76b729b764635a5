/*
 * Gives each named message a QEvent type number, held in its wm… variable, and maps between names
 * and numbers. kMessageIds and kMessageNames are parallel by index, so the order of the two lists
 * must match.
 */
#include "storage/WindowMessages.h"

#include <QEvent>

namespace kv {

int wmMelder = 0, wmUpdateIni = 0, wmUhrSetTime = 0, wmKorvell = 0, wmZentraluhr = 0, wmKorvellDemo = 0, wmDMX = 0,
    wmKVMenu = 0;

namespace {
int* const kMessageIds[] = {&wmMelder,     &wmUpdateIni,   &wmUhrSetTime, &wmKorvell,
                            &wmZentraluhr, &wmKorvellDemo, &wmDMX,        &wmKVMenu};
// Checks only that the two lists have the same length. Matching order is not checked.
static_assert(std::size(kMessageIds) == std::size(kMessageNames));
} // namespace

void RegisterWindowMessages()
{
    // Only variables still at 0 get a number, so repeated calls keep the numbers already given.
    for (int* id : kMessageIds)
        if (*id == 0)
            *id = QEvent::registerEventType();
}

int WindowMessageId(const QString& name)
{
    // The comparison is exact and case-sensitive. The first name that matches wins.
    for (std::size_t i = 0; i < std::size(kMessageNames); ++i)
        if (name == QLatin1String(kMessageNames[i]))
            return *kMessageIds[i];
    return 0;
}

QString WindowMessageName(int id)
{
    // An id of 0 answers empty, so a name that was never registered is not returned for 0.
    if (id != 0)
        for (std::size_t i = 0; i < std::size(kMessageNames); ++i)
            if (*kMessageIds[i] == id)
                return QLatin1String(kMessageNames[i]);
    return QString();
}

} // namespace kv
