#pragma once
// TInfoForm ("Information", from "Über ..."): the program's version and build.

#include <QDialog>

class QLabel;

namespace kv {

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* aParent = nullptr);

    QLabel* VersionLabel() const { return version_; }

    // "4.1" and the build number the program was made with.
    static QString VersionText();
    static int BuildNumber();

private:
    QLabel* version_ = nullptr;
};

} // namespace kv
