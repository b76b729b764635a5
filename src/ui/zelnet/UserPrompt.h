#pragma once
// Questions and notices to the user behind one small interface, so that tests can answer them.

#include <QString>

class QWidget;

namespace kv {

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // A yes/no question; true for yes.
    virtual bool Confirm(const QString& aText) = 0;
    // A notice with an OK button.
    virtual void Inform(const QString& aText) = 0;
};

// The standard modal message boxes.
class TMessageBoxPrompt : public IUserPrompt {
public:
    explicit TMessageBoxPrompt(QWidget* aParent = nullptr) : parent_(aParent) {}
    bool Confirm(const QString& aText) override;
    void Inform(const QString& aText) override;

private:
    QWidget* parent_;
};

} // namespace kv
