/*
 * Builds the information dialog: the window icon, the program name in a larger font, the version
 * and build line, a short description and the Qt version in use, stacked and centred above an OK
 * button that accepts the dialog.
 */
#include "ui/tools/InfoForm.h"

#include "settings/ProgramSettings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#ifndef KORVELL_BUILD_NUMBER
// Builds that do not define the build number report build 0.
#define KORVELL_BUILD_NUMBER 0
#endif

namespace kv {

QString TInfoForm::VersionText() { return QString::fromLatin1(Version); }

int TInfoForm::BuildNumber() { return KORVELL_BUILD_NUMBER; }

TInfoForm::TInfoForm(QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(tr("Information"));
    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("<b>Korvell</b>"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    // Kept in version_ so VersionLabel() can hand it out, filled from VersionText and BuildNumber.
    version_ = new QLabel(tr("Version %1 (Build %2)").arg(VersionText()).arg(BuildNumber()), this);
    version_->setObjectName(QStringLiteral("version"));
    auto* about = new QLabel(tr("Lichtsteuerung für Modellbahnanlagen"), this);
    auto* qt = new QLabel(tr("Mit Qt %1").arg(QString::fromLatin1(qVersion())), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // Every info label is centred; the button box is added after the loop without an alignment, so
    // it spans the width.
    for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(name), static_cast<QWidget*>(version_),
                       static_cast<QWidget*>(about), static_cast<QWidget*>(qt)})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addWidget(buttons);
}

} // namespace kv
