#pragma once
// The DMX monitor: a small tool window that stays on top and shows the room light's first
// twelve channels as bars. Values arrive through SetData, queued from the run control; the
// window never runs an event loop of its own.

#include <QByteArray>
#include <QDialog>

#include <array>

class QProgressBar;

namespace kv {

class TDMXMonitorForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKanaele = 12;

    explicit TDMXMonitorForm(QWidget* aParent = nullptr);

    // The value shown for channel 1..12.
    int Shown(int aKanal) const;
    // True when the user closed the window (its button, Escape or Enter) since it was last shown.
    bool ClosedByUser() const { return closedByUser_; }

public slots:
    // Channels from channel 1 on (channel n at index n-1); missing channels show 0.
    void SetData(const QByteArray& aChannels);

protected:
    void showEvent(QShowEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void CloseByUser();

    std::array<QProgressBar*, kKanaele> bars_{};
    bool closedByUser_ = false;
};

} // namespace kv
