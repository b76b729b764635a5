/*
 * Builds a row of twelve vertical bars (0..255), with channel numbers under them and a close
 * button spanning the row. SetData copies raw channel bytes into the bars, and Shown reads a bar's
 * value back. The close button, Escape, Return and Enter all go through CloseByUser, which hides
 * the window and sets closedByUser_. showEvent clears that flag again, so ClosedByUser tells a
 * close by the user apart from any other hiding since the window was last shown.
 */
#include "ui/roomlight/DMXMonitorForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kv {

TDMXMonitorForm::TDMXMonitorForm(QWidget* aParent) : QDialog(aParent)
{
    setWindowTitle(QStringLiteral("DMX Monitor"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kKanaele; ++i) {
        auto* bar = new QProgressBar(this);
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 255);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setMinimumHeight(120);
        bar->setAccessibleName(tr("Kanal %1").arg(i + 1));
        grid->addWidget(bar, 0, i, Qt::AlignHCenter);
        auto* label = new QLabel(QString::number(i + 1), this);
        label->setAlignment(Qt::AlignHCenter);
        grid->addWidget(label, 1, i);
        bars_[static_cast<std::size_t>(i)] = bar;
    }
    auto* close = new QPushButton(tr("Schliessen"), this);
    // With autoDefault off, the dialog's default-button handling does not click this button on
    // Return or Enter; keyPressEvent handles those keys instead, and both paths end in
    // CloseByUser.
    close->setAutoDefault(false);
    grid->addWidget(close, 2, 0, 1, kKanaele, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &TDMXMonitorForm::CloseByUser);
}

int TDMXMonitorForm::Shown(int aKanal) const
{
    // Channels outside 1..12 read as 0 instead of indexing past the array.
    if (aKanal < 1 || aKanal > kKanaele)
        return 0;
    return bars_[static_cast<std::size_t>(aKanal - 1)]->value();
}

void TDMXMonitorForm::SetData(const QByteArray& aChannels)
{
    for (int i = 0; i < kKanaele; ++i) {
        // Bytes are read as unsigned, so 0xFF shows as 255, not -1. A 5-byte array fills channels
        // 1..5 and sets 6..12 to 0, so a shorter frame does not leave old values on the bars.
        const int value = i < aChannels.size() ? static_cast<unsigned char>(aChannels[i]) : 0;
        bars_[static_cast<std::size_t>(i)]->setValue(value);
    }
}

void TDMXMonitorForm::showEvent(QShowEvent* aEvent)
{
    closedByUser_ = false;
    QDialog::showEvent(aEvent);
}

void TDMXMonitorForm::keyPressEvent(QKeyEvent* aEvent)
{
    switch (aEvent->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: CloseByUser(); return;
    default: QDialog::keyPressEvent(aEvent);
    }
}

void TDMXMonitorForm::CloseByUser()
{
    closedByUser_ = true;
    hide();
}

} // namespace kv
