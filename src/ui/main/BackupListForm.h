#pragma once
// TBackupListForm ("Alte Daten wiederherstellen"): the automatic backups, newest last, and
// "Wiederherstellen", which asks first and then hands the chosen backup to the restore.

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QTableWidget;

namespace kv {

class TBackupListForm : public QDialog {
    Q_OBJECT
public:
    // aRestore puts a backup (by its folder name) back; false with the reason when it could not.
    using TRestore = std::function<bool(const QString& aName, QString* aError)>;

    TBackupListForm(const QStringList& aBackups, TRestore aRestore, QWidget* aParent = nullptr);

    QTableWidget* Table() const { return table_; }
    QPushButton* RestoreButton() const { return restore_; }
    // The backup that was put back (empty: none).
    const QString& Restored() const { return restored_; }

public slots:
    void Wiederherstellen();

protected:
    void done(int aResult) override;

private:
    QStringList backups_;
    TRestore restoreFn_;
    QTableWidget* table_ = nullptr;
    QPushButton* restore_ = nullptr;
    QString restored_;
};

} // namespace kv
