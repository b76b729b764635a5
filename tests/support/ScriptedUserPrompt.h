#pragma once
// The user prompt of the tests: answers the scripted buttons in order (the default button once
// the script is used up) and records every message. Installed while it lives.

#include "platform/UserPrompt.h"

#include <QList>
#include <QString>

#include <deque>

namespace kv::test {

class ScriptedUserPrompt : public IUserPrompt {
public:
    struct Asked {
        QString Msg;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };

    ScriptedUserPrompt() : previous_(InstallUserPrompt(this)) {}
    ~ScriptedUserPrompt() override { InstallUserPrompt(previous_); }
    ScriptedUserPrompt(const ScriptedUserPrompt&) = delete;
    ScriptedUserPrompt& operator=(const ScriptedUserPrompt&) = delete;

    void Answer(TMsgDlgBtn button) { script_.push_back(button); }
    const QList<Asked>& Messages() const { return asked_; }
    // The texts asked so far, in order.
    QList<QString> Texts() const
    {
        QList<QString> texts;
        for (const Asked& a : asked_)
            texts.append(a.Msg);
        return texts;
    }

    TModalResult Show(const TUserMessage& aMessage) override
    {
        asked_.append(Asked{QString::fromStdString(aMessage.Text), aMessage.Type, aMessage.Buttons});
        if (script_.empty())
            return aMessage.DefaultButton;
        const TMsgDlgBtn answer = script_.front();
        script_.pop_front();
        return answer;
    }

private:
    std::deque<TMsgDlgBtn> script_;
    QList<Asked> asked_;
    IUserPrompt* previous_ = nullptr;
};

} // namespace kv::test
