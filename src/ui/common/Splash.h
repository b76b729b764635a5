#pragma once
// The splash window: a frameless window on top of the others while the program starts (start
// mode) or ends (end mode), drawn without image files: the program name, a subtitle, the version
// and a status line. A click closes it. It never stands above a message box: while it is
// visible, every message box of the program's prompt first hides it (MessageBoxPrompt's "before a
// message box" hook).

#include <QString>
#include <QWidget>

namespace kv {

enum class TSplashMode { smStart, smEnd };

class TSplash : public QWidget {
    Q_OBJECT

public:
    // `aVersion` is shown as given (e.g. "Version 4.2.1").
    explicit TSplash(TSplashMode aMode, const QString& aVersion, QWidget* aParent = nullptr);
    ~TSplash() override;

    TSplashMode Mode() const { return mode_; }
    QString Subtitle() const;
    const QString& Version() const { return version_; }
    const QString& Message() const { return message_; }

    // Sets the status line and draws it at once (the event loop may not run during start-up).
    void ShowMessage(const QString& aMessage);
    // Hides the window for good; the owner frees it.
    void Close();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;

private:
    void Unregister();

    TSplashMode mode_;
    QString version_;
    QString message_;
    int hookId_ = 0; // the "before a message box" hook while visible
};

} // namespace kv
