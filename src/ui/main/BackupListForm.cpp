/*
 * Lists the backup names in a one-column, read-only table, one row per entry of aBackups in the
 * given order, with the last row preselected. "Wiederherstellen" asks for confirmation and then
 * calls the restore function with the chosen entry. On success it records that entry in restored_
 * and accepts the dialog; on failure it warns and stays open. The dialog's geometry is restored
 * when it is built and saved in done, which every way of closing passes through.
 */
#include "ui/main/BackupListForm.h"

#include "platform/UserPrompt.h"
#include "storage/ArchiveService.h"
#include "ui/common/FormInfo.h"
#include "ui/main/MainTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv {

TBackupListForm::TBackupListForm(const QStringList& aBackups, TRestore aRestore, QWidget* aParent)
    : QDialog(aParent), backups_(aBackups), restoreFn_(std::move(aRestore))
{
    setObjectName(QStringLiteral("BackupListForm"));
    setWindowTitle(tr("Alte Daten wiederherstellen"));
    table_ = new QTableWidget(static_cast<int>(backups_.size()), 1, this);
    table_->setObjectName(QStringLiteral("backups"));
    table_->setHorizontalHeaderLabels({tr("Datum der Sicherungen")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows show BackupDisplayName of each entry, but the restore gets the raw entry at the same
    // index of backups_, so table rows and list entries must stay aligned (the table is not
    // sortable).
    for (int i = 0; i < backups_.size(); ++i)
        table_->setItem(i, 0, new QTableWidgetItem(BackupDisplayName(backups_[i])));
    if (!backups_.isEmpty())
        table_->setCurrentCell(static_cast<int>(backups_.size()) - 1, 0); // the newest

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    restore_ = buttons->addButton(tr("Wiederherstellen"), QDialogButtonBox::ActionRole);
    restore_->setObjectName(QStringLiteral("btnWiederherstellen"));
    // With no backups there is no current row, so the button starts disabled.
    restore_->setEnabled(!backups_.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(restore_, &QPushButton::clicked, this, &TBackupListForm::Wiederherstellen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(320, 420);
    TFormInfo().Restore(*this, objectName(), true);
}

void TBackupListForm::Wiederherstellen()
{
    const int row = table_->currentRow();
    // No selection, a row past the list or an empty restore function makes the click do nothing.
    if (row < 0 || row >= backups_.size() || !restoreFn_)
        return;
    const QString text = table_->item(row, 0)->text();
    // Only an explicit Yes goes on; No is the default answer.
    if (AskUser({texts::strFrage(text).toStdString(), TMsgDlgType::mtConfirmation, mbYes | mbNo, mbNo}) != mbYes)
        return;
    QString error;
    if (!restoreFn_(backups_[row], &error)) {
        InformUser((tr("Die Sicherung vom %1 konnte nicht wiederhergestellt werden. Die bisherigen Daten bleiben "
                       "erhalten.")
                        .arg(text) +
                    QStringLiteral("\r\n") + error)
                       .toStdString(),
                   TMsgDlgType::mtWarning);
        return;
    }
    // restored_ is set only after a successful restore, so an empty Restored() after the dialog
    // means nothing was put back.
    restored_ = backups_[row];
    accept();
}

void TBackupListForm::done(int aResult)
{
    // done runs for accept, reject and the Ok button alike, so the geometry is saved however the
    // dialog closes.
    TFormInfo().Save(*this, objectName(), true);
    QDialog::done(aResult);
}

} // namespace kv
