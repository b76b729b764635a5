/*
 * Puts the user prompt interface on modal Qt message boxes under the given parent. Confirm makes
 * No the default, and only an explicit Yes returns true.
 */
#include "ui/zelnet/UserPrompt.h"

#include <QMessageBox>

namespace kv {

bool TMessageBoxPrompt::Confirm(const QString& aText)
{
    return QMessageBox::question(parent_, QStringLiteral("Korvell"), aText, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TMessageBoxPrompt::Inform(const QString& aText)
{
    QMessageBox::information(parent_, QStringLiteral("Korvell"), aText, QMessageBox::Ok);
}

} // namespace kv
